#pragma once

#include "support/result.hpp"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The records below mirror varnel.toml as written: values are untested texts, and an optional
// member left out of the file is told apart from one given empty.
namespace varnel::manifest {

// Holds the "scan" table.
struct RawScan {
  std::optional<std::vector<std::string>> roots;
  std::optional<std::vector<std::string>> exclude;
  std::optional<std::map<std::string, std::string>> extensions;
  std::optional<std::string> git;
};

// Holds the "policy" table.
struct RawPolicy {
  std::optional<std::vector<std::string>> required_stages;
};

// Holds one element of "requirements".
struct RawRequirement {
  std::string id;
  std::optional<std::string> title;
  std::optional<std::string> type;
  std::optional<std::vector<std::string>> required_stages;
  std::optional<std::string> priority;
};

// Holds one entry of "types"; the type's name is the entry's key.
struct RawTypeDef {
  std::optional<std::string> description;
};

// Holds one entry of "stages"; the stage's name is the entry's key.
struct RawStageDef {
  std::optional<std::string> description;
};

// Holds one element of "signoffs".
struct RawSignoff {
  std::string requirement;
  std::string stage;
  std::string url;
};

// Holds one element of "groups".
struct RawGroup {
  std::string name;
  std::vector<std::string> requirements;
};

// Holds the "placement" table.
struct RawPlacement {
  std::optional<std::string> enforce;
  std::optional<std::string> module_banner;
};

// Holds the entries of a table keyed by name: each name once, sorted by name.
template <typename Record> using NamedRecords = std::vector<std::pair<std::string, Record>>;

// Holds the whole document; lists keep document order, maps and named records are sorted by key.
struct RawManifest {
  std::optional<RawScan> scan;
  std::optional<RawPolicy> policy;
  std::vector<RawRequirement> requirements;
  NamedRecords<RawTypeDef> types;
  NamedRecords<RawStageDef> stages;
  std::vector<RawSignoff> signoffs;
  std::vector<RawGroup> groups;
  std::optional<RawPlacement> placement;
};

// Names the key under which a date-time given where a table is due is handed over as text.
inline constexpr std::string_view datetime_key = "$datetime";

// Parses the manifest `text` (valid UTF-8) into its records, filling each table in document
// order; fails with the first fault as "line L, column C: reason" followed by the quoted source
// line and a caret under the column.
Result<RawManifest, std::string> parse_raw_manifest(std::string_view text);

} // namespace varnel::manifest
