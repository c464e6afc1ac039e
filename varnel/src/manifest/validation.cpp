/*
 * Turns the raw manifest records into checked ones, one free function per concern, each returning
 * either the checked value or a ManifestError built from a formatted reason. Every check stops at
 * its first fault, so a message names exactly one offending entry. Records passed by value have
 * their texts moved into the result. Some checks feed others: validate_requirement_type needs the
 * type list sorted by name, and the sign-off and group checks take the DeclaredIds set, whose
 * views point into the requirements vector built by validate_requirements, so that vector must
 * stay alive and unchanged while they run.
 */
#include "manifest/validation.hpp"
#include "support/ascii.hpp"

#include "filetype/file_type.hpp"
#include "support/glob.hpp"
#include "support/os_error.hpp"
#include "support/white_space.hpp"

#include <algorithm>
#include <system_error>
#include <unordered_set>

#include <fmt/format.h>
#include <fmt/ranges.h>

namespace varnel::manifest {
namespace {

namespace fs = std::filesystem;

// Wraps a reason as the error alternative, so every check below can return it whatever value type
// its Result carries.
Err<ManifestError> fail(std::string_view reason) { return Err{ManifestError::of(reason)}; }

// Compares whole components, so "/repo-old" does not begin with "/repo".
bool begins_with_components(const fs::path &path, const fs::path &prefix) {
  // Walks both paths element by element: "/repo/src" gives "/", "repo", "src" and matches the
  // prefix "/repo"; "/repo-old/x" fails at "repo-old". An empty prefix matches every path.
  auto part = path.begin();
  for (const fs::path &expected : prefix) {
    // A path with fewer components than the prefix runs out first and so cannot lie under it.
    if (part == path.end() || *part != expected) {
      return false;
    }
    ++part;
  }
  return true;
}

} // namespace

Result<std::vector<StageDef>, ManifestError>
validate_custom_stages(NamedRecords<RawStageDef> stages) {
  std::vector<StageDef> result;
  result.reserve(stages.size());
  for (auto &[name, raw] : stages) {
    // A built-in name is reported as a collision before its spelling is checked, so it gets that
    // message even when it is also badly formed.
    if (std::find(std::begin(builtin_stages), std::end(builtin_stages), name) !=
        std::end(builtin_stages)) {
      return fail(fmt::format("custom stage '{}' collides with a built-in stage", name));
    }
    if (!is_lower_name(name)) {
      return fail(fmt::format("invalid custom stage name '{}' (expected [a-z][a-z0-9_-]*)", name));
    }
    // The structured bindings refer into `stages`, which this function owns by value, so their
    // texts can be moved out.
    result.push_back({std::move(name), std::move(raw.description)});
  }
  return result;
}

Result<std::vector<TypeDef>, ManifestError>
validate_types(NamedRecords<RawTypeDef> types) {
  std::vector<TypeDef> result;
  result.reserve(types.size());
  for (auto &[name, raw] : types) {
    if (!is_upper_name(name)) {
      return fail(fmt::format("invalid requirement type '{}' (expected [A-Z][A-Z0-9_-]*)", name));
    }
    result.push_back({std::move(name), std::move(raw.description)});
  }
  return result;
}

Result<Passed, ManifestError> validate_stage_list(const std::vector<std::string> &stages,
                                                  std::string_view context, const StageSet &known) {
  // An empty list passes.
  for (const std::string &stage : stages) {
    if (!known.contains(stage)) {
      return fail(fmt::format("invalid stage '{}' in {}", stage, context));
    }
  }
  return Passed{};
}

Result<std::vector<fs::path>, ManifestError>
validate_scan_roots(const fs::path &root, const std::optional<std::vector<std::string>> &roots) {
  std::error_code error;
  // The root is resolved once, with symbolic links and dot components removed, so that each scan
  // root can be compared against it component by component.
  const fs::path canonical_root = fs::canonical(root, error);
  if (error) {
    return fail(
        fmt::format("cannot resolve repo root ({})", support::os_error_text(error.value())));
  }
  // With no list given, the single root "." resolves to the repository root itself and so always
  // lies under it.
  const std::vector<std::string> texts = roots.value_or(std::vector<std::string>{"."});
  std::vector<fs::path> result;
  result.reserve(texts.size());
  for (const std::string &text : texts) {
    const fs::path written(text);
    if (written.is_absolute()) {
      return fail(fmt::format("scan root '{}' must not be absolute", text));
    }
    // The system cuts a path at its first NUL, so such a root would resolve as a shorter one.
    const bool has_nul = text.find('\0') != std::string::npos;
    // The reused `error` is overwritten by this call; a root with a NUL skips resolution and fails
    // through `has_nul` alone.
    const fs::path resolved = has_nul ? fs::path() : fs::canonical(root / written, error);
    if (has_nul || error) {
      return fail(fmt::format("scan root '{}' is unreadable or does not exist", text));
    }
    // Both sides are canonical, so ".." or a symbolic link leading out is caught: with root /repo,
    // "src/../../etc" resolves to /etc, whose second component differs from "repo".
    if (!begins_with_components(resolved, canonical_root)) {
      return fail(fmt::format("scan root '{}' escapes the repository root", text));
    }
    // The relative form as written is returned, not the resolved absolute path.
    result.push_back(written);
  }
  return result;
}

Result<std::vector<std::string>, ManifestError>
validate_scan_excludes(std::optional<std::vector<std::string>> patterns) {
  if (!patterns) {
    // An absent list means no excludes, not an error.
    return std::vector<std::string>{};
  }
  for (const std::string &pattern : *patterns) {
    if (fs::path(pattern).is_absolute()) {
      return fail(fmt::format("scan exclude '{}' must not be absolute", pattern));
    }
    // Each pattern is compiled only to test it; the compiled form is discarded.
    if (!support::compile_glob(pattern).ok()) {
      return fail(fmt::format("scan exclude '{}' is not a valid glob pattern", pattern));
    }
  }
  // The checked patterns are moved out unchanged.
  return std::move(*patterns);
}

Result<filetype::ExtensionMap, ManifestError>
validate_scan_extensions(const std::optional<std::map<std::string, std::string>> &extensions) {
  filetype::ExtensionMap result;
  if (!extensions) {
    return result;
  }
  // The map iterates in byte order of the written spelling, which decides which of two clashing
  // entries gets reported below.
  for (const auto &[written, family] : *extensions) {
    // A lone "." passes here and fails the next check with an empty rest.
    if (written.empty() || written.front() != '.') {
      return fail(fmt::format("scan extension '{}' must start with '.' (like \".kt\")", written));
    }
    const std::string_view rest = std::string_view(written).substr(1);
    // A compound spelling such as ".tar.gz" leaves "tar.gz", which still holds a dot and is
    // rejected.
    if (rest.empty() || rest.find('.') != std::string_view::npos) {
      return fail(
          fmt::format("scan extension '{}' must name a single extension (like \".kt\")", written));
    }
    // Lowering before the built-in test catches a built-in extension in any case spelling.
    std::string lowered = support::ascii_lower(rest);
    if (filetype::is_builtin_extension(lowered)) {
      return fail(fmt::format("scan extension '{}' collides with a built-in extension", written));
    }
    const auto kind = filetype::parse_family_name(family);
    if (!kind) {
      return fail(fmt::format("scan extension '{}' uses unknown family '{}' (expected one of {})",
                              written, family, fmt::join(filetype::family_names, ", ")));
    }
    // ".KT" sorts before ".kt", so both lower to "kt", the second emplace finds the key taken, and
    // the message names ".kt".
    if (!result.emplace(std::move(lowered), *kind).second) {
      return fail(fmt::format("scan extension '{}' is declared more than once "
                              "(extensions are case-insensitive)",
                              written));
    }
  }
  return result;
}

Result<GitStrategy, ManifestError> parse_git_strategy(const std::optional<std::string> &text) {
  // The comparison is exact, so "Auto" or "OFF" fall through to the error.
  if (!text || *text == "auto") {
    return GitStrategy::Auto;
  }
  if (*text == "off") {
    return GitStrategy::Off;
  }
  return fail(fmt::format("scan git '{}' is not a valid strategy (expected auto or off)", *text));
}

Result<Passed, ManifestError> validate_requirement_type(std::string_view type,
                                                        const std::vector<TypeDef> &types,
                                                        std::string_view requirement_id) {
  // The spelling is checked before the lookup, so a malformed type is reported as invalid even
  // when no types are declared.
  if (!is_upper_name(type)) {
    return fail(fmt::format("invalid type '{}' in requirements[{}] (expected [A-Z][A-Z0-9_-]*)",
                            type, requirement_id));
  }
  // Every requirement looks its type up, so a scan of the list would make large manifests
  // quadratic; the list comes sorted by name.
  const auto found =
      std::lower_bound(types.begin(), types.end(), type,
                       [](const TypeDef &def, std::string_view name) { return def.name < name; });
  // lower_bound yields the first entry not less than `type`, which may be a larger name, hence the
  // equality test.
  const bool declared = found != types.end() && found->name == type;
  // With no types declared, any well-formed type is accepted.
  if (!types.empty() && !declared) {
    return fail(fmt::format("unknown type '{}' in requirements[{}]", type, requirement_id));
  }
  return Passed{};
}

Result<DeclaredRequirements, ManifestError>
validate_requirements(std::vector<RawRequirement> raws, const std::vector<std::string> &policy,
                      const std::vector<TypeDef> &types, const StageSet &known) {
  DeclaredRequirements declared;
  // Reserved up front, so the ids' views into the vector never move.
  declared.requirements.reserve(raws.size());
  declared.ids.reserve(raws.size());
  for (RawRequirement &raw : raws) {
    // The duplicate test runs before the record's other checks, so a repeated id is reported even
    // when its record is otherwise malformed.
    if (declared.ids.contains(raw.id)) {
      return fail(fmt::format("duplicate requirement id '{}'", raw.id));
    }
    if (raw.required_stages) {
      VARNEL_TRY(validate_stage_list(
          *raw.required_stages, fmt::format("requirements[{}].required_stages", raw.id), known));
    }
    // A requirement without a priority is Must.
    Priority priority = Priority::Must;
    if (raw.priority) {
      const auto parsed = parse_priority(*raw.priority);
      if (!parsed) {
        return fail(fmt::format("invalid priority '{}' in requirements[{}] (expected must, "
                                "should, or could)",
                                *raw.priority, raw.id));
      }
      priority = *parsed;
    }
    if (raw.type) {
      VARNEL_TRY(validate_requirement_type(*raw.type, types, raw.id));
    }
    // Only an absent list takes the policy's stages; an explicitly empty list stays empty.
    std::vector<std::string> stages =
        raw.required_stages ? std::move(*raw.required_stages) : policy;
    const Requirement &requirement = declared.requirements.emplace_back(Requirement{
        std::move(raw.id), std::move(raw.title), std::move(raw.type), std::move(stages), priority});
    // The set views the stored requirement's id, since `raw.id` has just been moved from; the
    // reservation keeps that address fixed as later records are appended.
    declared.ids.insert(requirement.id);
  }
  return declared;
}

Result<std::vector<Signoff>, ManifestError>
validate_signoffs(std::vector<RawSignoff> signoffs, const DeclaredIds &ids, const StageSet &known) {
  std::vector<Signoff> result;
  result.reserve(signoffs.size());
  // An index loop, so each message names the sign-off by its zero-based position.
  for (std::size_t i = 0; i < signoffs.size(); ++i) {
    RawSignoff &raw = signoffs[i];
    if (!ids.contains(raw.requirement)) {
      return fail(
          fmt::format("signoffs[{}] references undeclared requirement '{}'", i, raw.requirement));
    }
    if (!known.contains(raw.stage)) {
      return fail(fmt::format("signoffs[{}] uses invalid stage '{}'", i, raw.stage));
    }
    // An empty url counts as only white space and is rejected too.
    if (support::is_white_space_only(raw.url)) {
      return fail(fmt::format("signoffs[{}] has empty url", i));
    }
    result.push_back({std::move(raw.requirement), std::move(raw.stage), std::move(raw.url)});
  }
  return result;
}

Result<std::vector<Group>, ManifestError> validate_groups(std::vector<RawGroup> groups,
                                                          const DeclaredIds &ids) {
  // Views into `result`'s names, which the reservation keeps in place.
  std::unordered_set<std::string_view> seen;
  std::vector<Group> result;
  result.reserve(groups.size());
  for (RawGroup &raw : groups) {
    if (!is_lower_name(raw.name)) {
      return fail(fmt::format("invalid group name '{}' (expected [a-z][a-z0-9_-]*)", raw.name));
    }
    // Names are compared with those already stored, so the second of two equal names is the one
    // reported.
    if (seen.contains(raw.name)) {
      return fail(fmt::format("duplicate group name '{}'", raw.name));
    }
    for (const std::string &member : raw.requirements) {
      if (!ids.contains(member)) {
        return fail(
            fmt::format("group '{}' references undeclared requirement '{}'", raw.name, member));
      }
    }
    // The view is taken from the stored group after the move, since `raw.name` no longer holds the
    // text.
    seen.insert(result.emplace_back(Group{std::move(raw.name), std::move(raw.requirements)}).name);
  }
  return result;
}

Result<Placement, ManifestError> parse_placement(const std::optional<RawPlacement> &placement) {
  Placement result;
  if (!placement) {
    return result;
  }
  // Only a value other than the default is examined further; an absent value or "on" leaves
  // `result` as constructed.
  if (const auto &enforce = placement->enforce; enforce && *enforce != "on") {
    if (*enforce != "off") {
      return Err{placement_setting_error("enforce", *enforce, "on or off")};
    }
    result.enforce = Enforce::Off;
  }
  // The banner setting is checked only after enforce passes, so an enforce fault hides a banner
  // fault.
  if (const auto &banner = placement->module_banner; banner && *banner != "reject") {
    if (*banner != "accept") {
      return Err{placement_setting_error("module_banner", *banner, "reject or accept")};
    }
    result.module_banner = ModuleBanner::Accept;
  }
  return result;
}

ManifestError placement_setting_error(std::string_view key, std::string_view value,
                                      std::string_view accepted) {
  return ManifestError::of(
      fmt::format("placement {} '{}' is not a valid setting (expected {})", key, value, accepted));
}

} // namespace varnel::manifest
