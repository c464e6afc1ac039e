#include "symbols/yaml_nesting.hpp"

#include <cstddef>

namespace varnel::symbols {

namespace {

// tree-sitter-yaml's scanner saves one four-byte entry per open block collection into tree-sitter's
// 1024-byte state buffer without checking the last entry fits, and corrupts memory once about 254
// are open. Each open collection starts at a deeper column than the one holding it (a sequence may
// share its mapping's column) or at an indicator further along one line, so a line's indentation
// plus its indicators bounds how many can be open there; this limit leaves room for twice that.
constexpr std::size_t max_line_nesting = 120;

bool is_separator(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

} // namespace

bool yaml_nesting_fits_grammar(std::string_view text) {
  std::size_t nesting = 0;
  bool in_indentation = true;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n') {
      nesting = 0;
      in_indentation = true;
      continue;
    }
    if (in_indentation && (c == ' ' || c == '\t')) {
      ++nesting;
    } else {
      in_indentation = false;
      // "- ", "? " and ": " open block collections; the same characters elsewhere are plain text.
      if ((c == '-' || c == '?' || c == ':') &&
          (i + 1 == text.size() || is_separator(text[i + 1]))) {
        ++nesting;
      }
    }
    if (nesting > max_line_nesting) {
      return false;
    }
  }
  return true;
}

} // namespace varnel::symbols
