#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace varnel::symbols {

// Returns the bytes `start` to `end` of `text`, borrowed from `text`; the empty text when the range
// lies outside `text`, is reversed or is not valid UTF-8.
std::string_view checked_utf8_slice(std::string_view text, std::uint32_t start, std::uint32_t end);

// Returns the label of a node text: its first line, trimmed, cut to 40 characters followed by
// "…" when longer.
std::string label_from_text(std::string_view node_text);

// Sizes `line_marks` to one entry per 1-based line of `text` plus the unused entry 0, sets
// `blank_line_bit` on every line that is empty once trimmed, and returns the number of lines (a
// last line without a line feed counts; a final line feed starts no further line).
std::size_t mark_blank_lines(std::string_view text, std::vector<std::uint8_t> &line_marks);

} // namespace varnel::symbols
