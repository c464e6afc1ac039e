#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace varnel::support {

// Returns the position of the last `byte` in `text`, or npos when `text` holds none; tests eight
// bytes at a time, so that looking back over a long line stays cheap on every platform.
std::size_t find_last_byte(std::string_view text, char byte);

// Returns the first position at or after `from` (at most `text.size()`) of a byte of `text` equal
// to `a`, `b` or `c`, or `text.size()` when none follows; repeat a byte to look for fewer.
std::size_t find_any_of_three(std::string_view text, std::size_t from, char a, char b, char c);

} // namespace varnel::support
