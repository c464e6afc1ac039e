#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

namespace varnel::symbols {

// Returns the bytes `start` to `end` of `text`, borrowed from `text`; the empty text when the range
// lies outside `text`, is reversed or is not valid UTF-8.
std::string_view checked_utf8_slice(std::string_view text, std::uint32_t start, std::uint32_t end);

// Returns the label of a node text: its first line, trimmed, cut to 40 characters followed by
// "…" when longer.
std::string label_from_text(std::string_view node_text);

// Returns the number of lines of `text` (a last line without a line feed counts; a final line feed
// starts no further line).
std::size_t count_lines(std::string_view text);

// Inserts into `blank_lines` the 1-based number of every line of `text` that is empty once
// trimmed.
void insert_blank_lines(std::string_view text, std::set<std::size_t> &blank_lines);

} // namespace varnel::symbols
