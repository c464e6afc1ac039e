#include "change_command.hpp"

#include "change/annotate.hpp"
#include "change/change_compile.hpp"
#include "change/change_contract_json.hpp"
#include "contract_view.hpp"
#include "manifest/manifest.hpp"
#include "scan/repository_scan.hpp"
#include "trace/trace.hpp"

#include <fmt/format.h>

#include <system_error>
#include <utility>

namespace varnel::cli {

namespace {

// Names the directory as the user would look for it: absolute, without "." or "..", and with
// links resolved as far as they exist.
std::string directory_shown(const std::filesystem::path &root) {
  std::error_code error;
  const std::filesystem::path resolved = std::filesystem::weakly_canonical(root, error);
  if (!error) {
    return resolved.string();
  }
  const std::filesystem::path absolute = std::filesystem::absolute(root, error);
  return error ? root.string() : absolute.lexically_normal().string();
}

// A manifest that is not there at all most often means the tool ran outside the repository.
bool manifest_is_missing(const std::filesystem::path &root) {
  std::error_code error;
  const auto status = std::filesystem::symlink_status(root / "varnel.toml", error);
  return status.type() == std::filesystem::file_type::not_found;
}

} // namespace

Result<change::ChangeCompile, std::string>
run_change_compile(const std::filesystem::path &root, const std::vector<std::string> &target_ids) {
  auto manifest = manifest::load_manifest(root);
  if (!manifest.ok()) {
    std::string message = std::move(manifest.error().message);
    if (manifest_is_missing(root)) {
      message += fmt::format("\nhint: no varnel.toml in {}; run varnel in the repository root or "
                             "name it with --root DIR",
                             directory_shown(root));
    }
    return Err{std::move(message)};
  }
  // Each stage hands its result over to the next, so that a repository with many findings holds
  // them once, not once per stage.
  trace::Trace trace = trace::build_trace(
      *manifest, scan::scan_repository(root, manifest->scan_roots, manifest->scan_excludes,
                                       manifest->scan_extensions, manifest->scan_git,
                                       manifest->known_stages()));
  VARNEL_TRY_ASSIGN(auto contract, change::compile_change(std::move(trace), target_ids));
  trace = trace::Trace{};
  change::annotate_enclosing_symbols(contract, root);
  return contract;
}

void write_contract(const change::ChangeCompile &contract, ContractFormat format,
                    const output::JsonSink &out) {
  if (format == ContractFormat::Json) {
    change::stream_change_contract(contract, out);
  } else {
    out(render_contract_view(contract));
  }
}

} // namespace varnel::cli
