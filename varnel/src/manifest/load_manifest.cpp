/*
 * Builds a validated Manifest from <root>/varnel.toml: read the text, parse it into raw records,
 * then validate each raw section into its Manifest field, wrapping read and parse failures as
 * ManifestError with the cause in parentheses. Validation runs in dependency order. Custom stages
 * come before the known-stage set that policy, requirements and signoffs are checked against.
 * Requirements come before signoffs and groups, which are checked against the declared ids.
 */
#include "manifest/manifest.hpp"
#include "manifest/raw_manifest.hpp"
#include "manifest/validation.hpp"
#include "support/file_text.hpp"

#include <utility>

#include <fmt/format.h>

namespace varnel::manifest {
namespace {

const std::vector<std::string> default_required_stages{"doc", "impl", "unit"};

} // namespace

Result<Manifest, ManifestError> load_manifest(const std::filesystem::path &root) {
  auto text = support::read_text_file(root / "varnel.toml");
  if (!text.ok()) {
    return Err{ManifestError::of(fmt::format("cannot read varnel.toml ({})", text.error()))};
  }
  auto parsed = parse_raw_manifest(text.value());
  if (!parsed.ok()) {
    return Err{ManifestError::of(fmt::format("cannot parse varnel.toml ({})", parsed.error()))};
  }
  RawManifest &raw = parsed.value();

  Manifest manifest;
  VARNEL_TRY_ASSIGN(manifest.stages, validate_custom_stages(std::move(raw.stages)));
  VARNEL_TRY_ASSIGN(manifest.types, validate_types(std::move(raw.types)));
  const StageSet known = known_stage_set(manifest.stages);

  // A given list replaces the default doc, impl, unit outright rather than adding to it.
  std::vector<std::string> policy = default_required_stages;
  if (raw.policy && raw.policy->required_stages) {
    VARNEL_TRY(validate_stage_list(*raw.policy->required_stages, "policy.required_stages", known));
    policy = std::move(*raw.policy->required_stages);
  }

  // A missing [scan] reads as one with every member absent.
  RawScan scan = std::move(raw.scan).value_or(RawScan{});
  VARNEL_TRY_ASSIGN(manifest.scan_roots, validate_scan_roots(root, scan.roots));
  VARNEL_TRY_ASSIGN(manifest.scan_excludes, validate_scan_excludes(std::move(scan.exclude)));
  VARNEL_TRY_ASSIGN(manifest.scan_extensions, validate_scan_extensions(scan.extensions));
  VARNEL_TRY_ASSIGN(manifest.scan_git, parse_git_strategy(scan.git));

  VARNEL_TRY_ASSIGN(
      DeclaredRequirements declared,
      validate_requirements(std::move(raw.requirements), policy, manifest.types, known));
  VARNEL_TRY_ASSIGN(manifest.signoffs,
                    validate_signoffs(std::move(raw.signoffs), declared.ids, known));
  VARNEL_TRY_ASSIGN(manifest.groups, validate_groups(std::move(raw.groups), declared.ids));
  manifest.requirements = std::move(declared.requirements);
  VARNEL_TRY_ASSIGN(manifest.placement, parse_placement(raw.placement));
  return manifest;
}

} // namespace varnel::manifest
