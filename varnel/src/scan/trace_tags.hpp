#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "manifest/manifest.hpp"
#include "scan/scan_result.hpp"
#include "scan/source_kind.hpp"

namespace varnel::scan {

// Holds a well-formed trace tag; owns copies of the stage and the id as written.
struct Tag {
  std::string stage;
  std::string id;
};

// Holds the tag-shaped bracket tokens of one segment as views into that segment; the caller
// reuses one buffer across segments.
using TokenBuffer = std::vector<std::string_view>;

// Replaces the contents of `out` with the tag-shaped texts between a '[' and the next ']' of
// `segment`, in order; the tokens point into `segment`.
void bracket_tokens(std::string_view segment, TokenBuffer &out);

// Returns whether `token` holds "->" and its text before the first "->", trimmed of Unicode white
// space, is shaped like a stage name (`manifest::is_lower_name`).
bool is_tag_shaped(std::string_view token);

// Returns whether `text` is "REQ-" followed by groups of [A-Z0-9]+ joined by single '-'.
bool is_requirement_id(std::string_view text);

// Returns the tag that `token` spells with a stage from `known_stages`, or nothing when the token
// holds white space, a second "->", an unknown stage or an id of the wrong form.
std::optional<Tag> parse_tag(std::string_view token, const manifest::StageSet &known_stages);

// Appends to `result` the tag hits and malformed tags found in the comments of `text`, a whole
// file of `kind` reported under `path`; at most one malformed tag and one hit per distinct
// (stage, id) come from each line.
void scan_text(std::string_view text, SourceKind kind, std::string_view path,
               const manifest::StageSet &known_stages, ScanResult &result);

} // namespace varnel::scan
