#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace varnel::support {

// Returns the position of the last `byte` in `text`, or npos when `text` holds none; tests eight
// bytes at a time, so that looking back over a long line stays cheap on every platform.
std::size_t find_last_byte(std::string_view text, char byte);

// Returns the first position at or after `from` where `pattern` (a few bytes long) occurs in
// `text`, or npos, as `std::string_view::find` does; fast where the pattern's first byte is
// common and the pattern is rare.
std::size_t find_text(std::string_view text, std::string_view pattern, std::size_t from);

// Returns how many times `byte` occurs in `text`, testing eight bytes at a time.
std::uint64_t count_byte(std::string_view text, char byte);

} // namespace varnel::support
