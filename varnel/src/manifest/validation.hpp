#pragma once

#include "manifest/manifest.hpp"
#include "manifest/raw_manifest.hpp"
#include "support/result.hpp"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <variant>
#include <vector>

// The tests that turn the file's records into a `Manifest`, one per concern, in the order
// `load_manifest` runs them. Each fails with the full "manifest_error: " message of its fault;
// those that take records by value move their texts into the result.
namespace varnel::manifest {

// The value of a test that yields nothing but its verdict.
using Passed = std::monostate;

// Holds declared requirement ids as views into the requirements they name.
using DeclaredIds = std::unordered_set<std::string_view>;

// Holds the validated requirements in document order and the set of their ids, which points into
// `requirements`: moving the vector keeps the views valid, changing it does not.
struct DeclaredRequirements {
  std::vector<Requirement> requirements;
  DeclaredIds ids;
};

// Returns the custom stages in name order; fails on a built-in name or a name that is not a
// lower name.
Result<std::vector<StageDef>, ManifestError>
validate_custom_stages(NamedRecords<RawStageDef> stages);

// Returns the requirement types in name order; fails on a name that is not an upper name.
Result<std::vector<TypeDef>, ManifestError> validate_types(NamedRecords<RawTypeDef> types);

// Fails on the first name in `stages` that is not in `known`; `context` names the list.
Result<Passed, ManifestError> validate_stage_list(const std::vector<std::string> &stages,
                                                  std::string_view context, const StageSet &known);

// Returns the scan roots as written (["."] when absent); fails when `root` cannot be resolved or
// a root is absolute, does not exist, or leads outside `root`.
Result<std::vector<std::filesystem::path>, ManifestError>
validate_scan_roots(const std::filesystem::path &root,
                    const std::optional<std::vector<std::string>> &roots);

// Returns the exclude patterns as written; fails on an absolute or uncompilable pattern.
Result<std::vector<std::string>, ManifestError>
validate_scan_excludes(std::optional<std::vector<std::string>> patterns);

// Returns the added extensions, lower-cased without their dot; fails on a malformed, built-in,
// repeated or unknown-family entry, naming the extension as written.
Result<filetype::ExtensionMap, ManifestError>
validate_scan_extensions(const std::optional<std::map<std::string, std::string>> &extensions);

// Returns the strategy spelled "auto" (or absent) or "off"; fails on any other text.
Result<GitStrategy, ManifestError> parse_git_strategy(const std::optional<std::string> &text);

// Fails when `type` is not an upper name or, when any types are declared, names none of them;
// `types` must be sorted by name, as `validate_types` returns them.
Result<Passed, ManifestError> validate_requirement_type(std::string_view type,
                                                        const std::vector<TypeDef> &types,
                                                        std::string_view requirement_id);

// Returns the requirements with their ids, each without stages taking `policy`'s; fails on a
// repeated id, then on the record's unknown stage, priority or type, the first record first.
Result<DeclaredRequirements, ManifestError>
validate_requirements(std::vector<RawRequirement> raws, const std::vector<std::string> &policy,
                      const std::vector<TypeDef> &types, const StageSet &known);

// Returns the sign-offs as written; fails on a requirement outside `ids`, an unknown stage or a
// url that is only white space, naming the sign-off by its position.
Result<std::vector<Signoff>, ManifestError>
validate_signoffs(std::vector<RawSignoff> signoffs, const DeclaredIds &ids, const StageSet &known);

// Returns the groups as written; fails on a name that is not a lower name, a repeated name or
// a member outside `ids`.
Result<std::vector<Group>, ManifestError> validate_groups(std::vector<RawGroup> groups,
                                                          const DeclaredIds &ids);

// Returns the placement settings (the defaults when absent); fails on an unknown value,
// "enforce" before "module_banner".
Result<Placement, ManifestError> parse_placement(const std::optional<RawPlacement> &placement);

// Returns the error for a placement `key` whose `value` is none of `accepted`.
ManifestError placement_setting_error(std::string_view key, std::string_view value,
                                      std::string_view accepted);

} // namespace varnel::manifest
