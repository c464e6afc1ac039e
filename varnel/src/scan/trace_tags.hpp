#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "filetype/file_type.hpp"
#include "manifest/manifest.hpp"
#include "scan/scan_result.hpp"
#include "support/text_pool.hpp"

namespace varnel::scan {

// Holds a well-formed trace tag; owns copies of the stage and the id as written.
struct Tag {
  std::string stage;
  std::string id;
};

// Returns the first tag-shaped text between a '[' and the next ']' of `segment` that starts at or
// after `from`, as a view into `segment`, and moves `from` past its ']'; none when no further
// token exists. Tokens are handed out one at a time so that a segment of millions of them needs
// no list.
std::optional<std::string_view> next_bracket_token(std::string_view segment, std::size_t &from);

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
// (stage, id) come from each line. The hits take their stages and ids from `texts`, which a scan
// of many files keeps for all of them.
void scan_text(std::string_view text, filetype::SourceKind kind, std::string_view path,
               const manifest::StageSet &known_stages, support::TextPool &texts,
               ScanResult &result);

} // namespace varnel::scan
