#pragma once

#include <string>
#include <string_view>

namespace varnel::support {

// Returns whether `bytes` is well-formed UTF-8 (no overlong forms, surrogates or code points past
// U+10FFFF).
bool is_valid_utf8(std::string_view bytes);

// Returns a copy of `bytes` in which every maximal ill-formed UTF-8 subsequence is replaced by one
// U+FFFD; well-formed input comes back unchanged.
std::string decode_utf8_lossy(std::string_view bytes);

// Appends `bytes` to `out` as `decode_utf8_lossy` would return it, without a temporary string.
void append_utf8_lossy(std::string &out, std::string_view bytes);

} // namespace varnel::support
