// Compiles the input's first line as a glob pattern and matches it against the rest as a path.
// The matcher backtracks only to the latest star; its verdict is compared with a plain search over
// every way the stars could split the path.

#include "fuzz_input.hpp"

#include "support/glob.hpp"
#include "support/utf8.hpp"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

namespace {

using namespace varnel::support;
using varnel::fuzz::require;

// Returns the code points of `text`, which must be valid UTF-8.
std::vector<char32_t> code_points(std::string_view text) {
  std::vector<char32_t> points;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t point = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
      point = (point << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    points.push_back(point);
    i += length;
  }
  return points;
}

bool token_takes(const GlobToken &token, char32_t point) {
  switch (token.kind) {
  case GlobToken::Kind::Literal:
    return token.literal == point;
  case GlobToken::Kind::AnyChar:
    return true;
  case GlobToken::Kind::Class:
    return std::any_of(token.ranges.begin(), token.ranges.end(), [&](GlobRange r) {
             return r.first <= point && point <= r.last;
           }) != token.negated;
  default:
    return false;
  }
}

// Decides the match by filling, from the end, whether tokens t.. match points p..: `*` takes any
// run, `**` any run that ends in '/' (or everything, when it is the last token).
bool matches_by_search(const GlobPattern &pattern, const std::vector<char32_t> &path) {
  const std::vector<GlobToken> &tokens = pattern.tokens;
  const std::size_t width = path.size() + 1;
  std::vector<char> match((tokens.size() + 1) * width, 0);
  const auto at = [&](std::size_t t, std::size_t p) -> char & { return match[t * width + p]; };
  at(tokens.size(), path.size()) = 1;
  for (std::size_t t = tokens.size(); t-- > 0;) {
    const GlobToken &token = tokens[t];
    const bool last = t + 1 == tokens.size();
    // Whether the tokens after `**` match after some '/' at or past p.
    bool after_a_slash = false;
    for (std::size_t p = path.size() + 1; p-- > 0;) {
      bool result = false;
      if (token.kind == GlobToken::Kind::Star) {
        result = at(t + 1, p) || (p < path.size() && at(t, p + 1));
      } else if (token.kind == GlobToken::Kind::RecursiveStar) {
        after_a_slash = after_a_slash || (p < path.size() && path[p] == U'/' && at(t + 1, p + 1));
        result = last || at(t + 1, p) || after_a_slash;
      } else {
        result = p < path.size() && token_takes(token, path[p]) && at(t + 1, p + 1);
      }
      at(t, p) = result ? 1 : 0;
    }
  }
  return at(0, 0) != 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string_view input = varnel::fuzz::input_text(data, size);
  const std::size_t split = std::min(input.find('\n'), input.size());
  const std::string_view pattern_text = input.substr(0, split);
  const std::string_view path = input.substr(std::min(split + 1, input.size()));

  const auto compiled = compile_glob(pattern_text);
  if (!compiled.ok()) {
    require(compiled.error().position < pattern_text.size(), "errors point into the pattern");
    return 0;
  }
  const bool matched = glob_matches(compiled.value(), path);
  if (pattern_text.find_first_of("*?[") == std::string_view::npos) {
    require(glob_matches(compiled.value(), pattern_text), "a plain pattern matches itself");
  }
  // Bytes that are not UTF-8 are units of their own; the search compares code points only.
  if (is_valid_utf8(pattern_text) && is_valid_utf8(path)) {
    require(matched == matches_by_search(compiled.value(), code_points(path)),
            "the match agrees with a search over every split");
  }
  return 0;
}
