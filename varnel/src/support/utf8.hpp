#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace varnel::support {

// Describes the UTF-8 sequence that starts at one position of a text. A well-formed character has
// `valid` set, its code point and its length in bytes; otherwise `length` (at least 1) covers the
// maximal ill-formed subpart that one U+FFFD replaces, and `code_point` is 0.
struct Utf8Sequence {
  bool valid = false;
  std::size_t length = 1;
  char32_t code_point = 0;
};

// Decodes the sequence of `bytes` that starts at `at` (which must be below its size) by the
// well-formed byte sequences table of the Unicode standard: no overlong forms, surrogates or code
// points past U+10FFFF.
Utf8Sequence utf8_sequence_at(std::string_view bytes, std::size_t at);

// Returns whether `bytes` is well-formed UTF-8 (no overlong forms, surrogates or code points past
// U+10FFFF).
bool is_valid_utf8(std::string_view bytes);

// Returns a copy of `bytes` in which every maximal ill-formed UTF-8 subsequence is replaced by one
// U+FFFD; well-formed input comes back unchanged.
std::string decode_utf8_lossy(std::string_view bytes);

// Appends `bytes` to `out` as `decode_utf8_lossy` would return it, without a temporary string.
void append_utf8_lossy(std::string &out, std::string_view bytes);

} // namespace varnel::support
