#include "manifest/manifest.hpp"
#include "manifest/raw_manifest.hpp"
#include "manifest/validation.hpp"
#include "support/file_text.hpp"

#include <unordered_set>

#include <fmt/format.h>

namespace varnel::manifest {
namespace {

const std::vector<std::string> default_required_stages{"doc", "impl", "unit"};

Result<std::vector<Requirement>, ManifestError>
validate_requirements(const std::vector<RawRequirement> &raws,
                      const std::vector<std::string> &policy, const std::vector<TypeDef> &types,
                      const StageSet &known) {
  std::unordered_set<std::string_view> seen;
  std::vector<Requirement> requirements;
  requirements.reserve(raws.size());
  for (const RawRequirement &raw : raws) {
    if (!seen.insert(raw.id).second) {
      return Err{
          ManifestError{fmt::format("manifest_error: duplicate requirement id '{}'", raw.id)}};
    }
    if (raw.required_stages) {
      VARNEL_CHECK(validate_stage_list(
          *raw.required_stages, fmt::format("requirements[{}].required_stages", raw.id), known));
    }
    Priority priority = Priority::Must;
    if (raw.priority) {
      const auto parsed = parse_priority(*raw.priority);
      if (!parsed) {
        return Err{ManifestError{fmt::format(
            "manifest_error: invalid priority '{}' in requirements[{}] (expected must, should, "
            "or could)",
            *raw.priority, raw.id)}};
      }
      priority = *parsed;
    }
    if (raw.type) {
      VARNEL_CHECK(validate_requirement_type(*raw.type, types, raw.id));
    }
    requirements.push_back(
        {raw.id, raw.title, raw.type, raw.required_stages.value_or(policy), priority});
  }
  return requirements;
}

} // namespace

Result<Manifest, ManifestError> load_manifest(const std::filesystem::path &root) {
  auto text = support::read_text_file(root / "varnel.toml");
  if (!text.ok()) {
    return Err{
        ManifestError{fmt::format("manifest_error: cannot read varnel.toml ({})", text.error())}};
  }
  auto parsed = parse_raw_manifest(text.value());
  if (!parsed.ok()) {
    return Err{ManifestError{
        fmt::format("manifest_error: cannot parse varnel.toml ({})", parsed.error())}};
  }
  const RawManifest &raw = parsed.value();

  Manifest manifest;
  VARNEL_TRY(manifest.stages, validate_custom_stages(raw.stages));
  VARNEL_TRY(manifest.types, validate_types(raw.types));
  const StageSet known = known_stage_set(manifest.stages);

  std::vector<std::string> policy = default_required_stages;
  if (raw.policy && raw.policy->required_stages) {
    VARNEL_CHECK(
        validate_stage_list(*raw.policy->required_stages, "policy.required_stages", known));
    policy = *raw.policy->required_stages;
  }

  const RawScan scan = raw.scan.value_or(RawScan{});
  VARNEL_TRY(manifest.scan_roots, validate_scan_roots(root, scan.roots));
  VARNEL_TRY(manifest.scan_excludes, validate_scan_excludes(scan.exclude));
  VARNEL_TRY(manifest.scan_extensions, validate_scan_extensions(scan.extensions));
  VARNEL_TRY(manifest.scan_git, parse_git_strategy(scan.git));

  VARNEL_TRY(manifest.requirements,
             validate_requirements(raw.requirements, policy, manifest.types, known));
  VARNEL_TRY(manifest.signoffs, validate_signoffs(raw.signoffs, manifest.requirements, known));
  VARNEL_TRY(manifest.groups, validate_groups(raw.groups, manifest.requirements));
  VARNEL_TRY(manifest.placement, parse_placement(raw.placement));
  return manifest;
}

} // namespace varnel::manifest
