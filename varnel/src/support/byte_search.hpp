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

// Returns the first position at or after `from` where `first` or `second` occurs in `text`, or
// npos; the same as the smaller of the two `find_text` results, found in one pass.
std::size_t find_either_text(std::string_view text, std::string_view first, std::string_view second,
                             std::size_t from);

// Returns the first position at or after `from` (at most `text.size()`) of a byte of `text` equal
// to `a`, `b` or `c`, or `text.size()` when none follows; repeat a byte to look for fewer.
std::size_t find_any_of_three(std::string_view text, std::size_t from, char a, char b, char c);

// Returns how many times `byte` occurs in `text`, testing eight bytes at a time.
std::uint64_t count_byte(std::string_view text, char byte);

} // namespace varnel::support
