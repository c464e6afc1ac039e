#include "change_command.hpp"

#include "change/annotate.hpp"
#include "change/change_compile.hpp"
#include "change/change_contract_json.hpp"
#include "contract_view.hpp"
#include "manifest/manifest.hpp"
#include "scan/repository_scan.hpp"
#include "trace/trace.hpp"

namespace varnel::cli {

Result<std::string, std::string> run_change_compile(const std::filesystem::path &root,
                                                    const std::vector<std::string> &target_ids,
                                                    ContractFormat format) {
  auto manifest = manifest::load_manifest(root);
  if (!manifest.ok()) {
    return Err{std::move(manifest.error().message)};
  }
  const auto scan = scan::scan_repository(root, manifest->scan_roots, manifest->scan_excludes,
                                          manifest->scan_extensions, manifest->scan_git,
                                          manifest->known_stages());
  const auto trace = trace::build_trace(*manifest, scan);
  VARNEL_TRY(auto contract, change::compile_change(trace, target_ids));
  change::annotate_enclosing_symbols(contract, root);
  if (format == ContractFormat::Json) {
    return change::render_change_contract(contract, trace);
  }
  return render_contract_view(contract);
}

} // namespace varnel::cli
