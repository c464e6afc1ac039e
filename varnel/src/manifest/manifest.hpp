#pragma once

#include "filetype/file_type.hpp"
#include "support/result.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace varnel::manifest {

// Ranks a requirement and, as a finding's severity, the finding it raised; never ordered.
enum class Priority : std::uint8_t { Could = 0, Should = 1, Must = 2 };

// Returns the priority spelled exactly "could", "should" or "must", or nothing for any other text.
std::optional<Priority> parse_priority(std::string_view text);

// Returns the fixed text of `priority` ("could", "should", "must"); the view is static.
std::string_view priority_as_str(Priority priority);

// Says whether placement rules are applied.
enum class Enforce : std::uint8_t { On = 0, Off = 1 };

// Says whether a module banner is accepted as the placement of a tag.
enum class ModuleBanner : std::uint8_t { Reject = 0, Accept = 1 };

// Chooses how the scan lists files: through git with the directory walk as fall-back, or the
// walk only.
enum class GitStrategy : std::uint8_t { Auto = 0, Off = 1 };

// Holds the placement settings; default-constructed it is the default placement.
struct Placement {
  Enforce enforce = Enforce::On;
  ModuleBanner module_banner = ModuleBanner::Reject;
};

// Holds one declared requirement; owns its texts.
struct Requirement {
  std::string id;
  std::optional<std::string> title;
  std::optional<std::string> type;
  std::vector<std::string> required_stages;
  Priority priority = Priority::Must;
};

// Holds one declared requirement type.
struct TypeDef {
  std::string name;
  std::optional<std::string> description;
};

// Holds one custom stage (never a built-in one).
struct StageDef {
  std::string name;
  std::optional<std::string> description;
};

// Holds a named group of requirement ids, in the order written (repeats kept).
struct Group {
  std::string name;
  std::vector<std::string> requirements;
};

// Records that a stage of a requirement is done elsewhere, with a link to the evidence.
struct Signoff {
  std::string requirement;
  std::string stage;
  std::string url;
};

// Hashes stage names so that a `StageSet` can be searched with a `std::string_view`.
struct StageNameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view name) const noexcept {
    return std::hash<std::string_view>{}(name);
  }
};

// Holds owned stage names; `contains` accepts a `std::string_view`.
using StageSet = std::unordered_set<std::string, StageNameHash, std::equal_to<>>;

// Lists the built-in stages in stage order; the views are static.
inline constexpr std::string_view builtin_stages[] = {"doc", "impl", "unit", "int"};

// Holds a validated manifest; only `load_manifest` builds one that keeps every invariant, and a
// default-constructed value equals what an empty manifest file loads as.
struct Manifest {
  std::vector<std::filesystem::path> scan_roots{"."};
  std::vector<std::string> scan_excludes;
  filetype::ExtensionMap scan_extensions;
  GitStrategy scan_git = GitStrategy::Auto;
  Placement placement;
  std::vector<Requirement> requirements;
  std::vector<TypeDef> types;
  std::vector<StageDef> stages;
  std::vector<Signoff> signoffs;
  std::vector<Group> groups;

  // Returns a fresh set of the built-in stages and every custom stage's name.
  StageSet known_stages() const;

  // Returns a fresh list: the built-in stages in order, then the custom stage names sorted.
  std::vector<std::string> stage_order() const;
};

// Returns a fresh set of the built-in stages and the name of every stage in `custom_stages`.
StageSet known_stage_set(const std::vector<StageDef> &custom_stages);

// Holds the message of a failed load; the message always begins "manifest_error: ".
struct ManifestError {
  std::string message;

  // Returns the error whose message is "manifest_error: " followed by `reason`.
  static ManifestError of(std::string_view reason);
};

// Returns `ManifestError("...")` with the message quoted and its quotes, backslashes and control
// characters escaped, as a failed check shows it.
std::string debug_form(const ManifestError &error);

// Reads and validates `<root>/varnel.toml`; `root` may be relative or absolute. Fails with the
// message of the first failing test and has no effect beyond reading files and resolving paths.
Result<Manifest, ManifestError> load_manifest(const std::filesystem::path &root);

// Returns whether `text` matches [a-z][a-z0-9_-]* (ASCII only).
bool is_lower_name(std::string_view text);

// Returns whether `text` matches [A-Z][A-Z0-9_-]* (ASCII only).
bool is_upper_name(std::string_view text);

} // namespace varnel::manifest
