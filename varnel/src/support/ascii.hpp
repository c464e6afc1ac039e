#pragma once

#include <string>
#include <string_view>

// Letter case as the manifest, the scanner and the symbol index compare it: only the ASCII
// letters 'A' to 'Z' change, every other byte stays as it is.
namespace varnel::support {

// Returns `c` with an ASCII upper-case letter turned into lower case.
constexpr char ascii_lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Returns a copy of `text` with its ASCII upper-case letters turned into lower case.
inline std::string ascii_lower(std::string_view text) {
  std::string lowered(text);
  for (char &c : lowered) {
    c = ascii_lower(c);
  }
  return lowered;
}

} // namespace varnel::support
