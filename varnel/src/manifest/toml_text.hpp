#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Helpers that work on the manifest's raw text, around the TOML reader.
namespace varnel::manifest {

// A place in a text: line and column counted from 1, the column in characters.
struct TextPosition {
  std::size_t line = 0;
  std::size_t column = 0;
};

// Caps the parts of one dotted key or table header that the reader is given.
inline constexpr std::size_t max_key_parts = 256;

// Returns "line L, column C: reason" followed by the quoted line of `text` and a caret under the
// column (each on its own line, ending in a line break); `reason` alone when the line is 0.
std::string locate_in_text(std::string_view text, TextPosition where, std::string_view reason);

// Returns where the first run of more than `max_parts` keys joined by dots begins in `text`, or
// nothing. Text inside strings is counted too, so this may only err towards finding a run.
std::optional<TextPosition> find_overdeep_key(std::string_view text, std::size_t max_parts);

} // namespace varnel::manifest
