#include "support/glob.hpp"

#include <algorithm>

#include "support/utf8.hpp"

namespace varnel::support {
namespace {

// Bytes that do not start a valid UTF-8 sequence become units of their own, above every code
// point, so that they equal only themselves and `?` still steps over exactly one of them.
constexpr char32_t invalid_byte_base = 0x110000;

struct Decoded {
  char32_t unit;
  std::size_t length;
};

Decoded decode_at(std::string_view text, std::size_t pos) {
  const Utf8Sequence sequence = utf8_sequence_at(text, pos);
  if (!sequence.valid) {
    return {invalid_byte_base + static_cast<unsigned char>(text[pos]), 1};
  }
  return {sequence.code_point, sequence.length};
}

std::vector<GlobRange> parse_class(const std::vector<char32_t> &body) {
  std::vector<GlobRange> ranges;
  std::size_t i = 0;
  while (i < body.size()) {
    if (i + 2 < body.size() && body[i + 1] == U'-') {
      ranges.push_back({body[i], body[i + 2]});
      i += 3;
    } else {
      ranges.push_back({body[i], body[i]});
      i += 1;
    }
  }
  return ranges;
}

bool token_matches(const GlobToken &token, char32_t unit) {
  switch (token.kind) {
  case GlobToken::Kind::Literal:
    return token.literal == unit;
  case GlobToken::Kind::AnyChar:
    return true;
  case GlobToken::Kind::Class: {
    const bool inside = std::any_of(token.ranges.begin(), token.ranges.end(),
                                    [&](GlobRange r) { return r.first <= unit && unit <= r.last; });
    return inside != token.negated;
  }
  case GlobToken::Kind::Star:
  case GlobToken::Kind::RecursiveStar:
    break;
  }
  return false;
}

} // namespace

Result<GlobPattern, GlobError> compile_glob(std::string_view pattern) {
  // Work on whole characters so that a class or `?` never splits a multi-byte character.
  std::vector<char32_t> chars;
  std::vector<std::size_t> offsets;
  for (std::size_t pos = 0; pos < pattern.size();) {
    const Decoded d = decode_at(pattern, pos);
    chars.push_back(d.unit);
    offsets.push_back(pos);
    pos += d.length;
  }
  offsets.push_back(pattern.size());

  GlobPattern compiled;
  std::size_t i = 0;
  while (i < chars.size()) {
    const char32_t c = chars[i];
    if (c == U'?') {
      compiled.tokens.push_back({GlobToken::Kind::AnyChar, 0, false, {}});
      ++i;
    } else if (c == U'*') {
      const std::size_t start = i;
      while (i < chars.size() && chars[i] == U'*') {
        ++i;
      }
      const std::size_t count = i - start;
      if (count > 2) {
        return Err{GlobError{offsets[start + 2], "more than two stars in a row"}};
      }
      if (count == 1) {
        compiled.tokens.push_back({GlobToken::Kind::Star, 0, false, {}});
        continue;
      }
      if (start > 0 && chars[start - 1] != U'/') {
        return Err{GlobError{offsets[start], "'**' must be a whole path component"}};
      }
      if (i < chars.size()) {
        if (chars[i] != U'/') {
          return Err{GlobError{offsets[start], "'**' must be a whole path component"}};
        }
        ++i; // The '/' after `**` belongs to it, so `**/x` also matches a bare `x`.
      }
      if (compiled.tokens.empty() ||
          compiled.tokens.back().kind != GlobToken::Kind::RecursiveStar) {
        compiled.tokens.push_back({GlobToken::Kind::RecursiveStar, 0, false, {}});
      }
    } else if (c == U'[') {
      // The first character of a class is always a member, so "[]]" and "[!]]" hold ']'.
      const bool negated = i + 1 < chars.size() && chars[i + 1] == U'!';
      const std::size_t body_start = i + (negated ? 2 : 1);
      const std::size_t search_from = body_start + 1;
      const auto close = search_from < chars.size()
                             ? std::find(chars.begin() + static_cast<std::ptrdiff_t>(search_from),
                                         chars.end(), U']')
                             : chars.end();
      if (close == chars.end()) {
        return Err{GlobError{offsets[i], "unclosed or empty character class"}};
      }
      const std::vector<char32_t> body(chars.begin() + static_cast<std::ptrdiff_t>(body_start),
                                       close);
      compiled.tokens.push_back({GlobToken::Kind::Class, 0, negated, parse_class(body)});
      i = static_cast<std::size_t>(close - chars.begin()) + 1;
    } else {
      compiled.tokens.push_back({GlobToken::Kind::Literal, c, false, {}});
      ++i;
    }
  }
  return compiled;
}

GlobMatch match_glob(const GlobPattern &pattern, std::string_view path) {
  // Greedy matching that backtracks only to the most recent star: a later star can absorb
  // whatever an earlier one would have taken, so earlier choices never need revisiting. This
  // holds for `**` too, since it always follows a '/' (or starts the pattern).
  const std::vector<GlobToken> &tokens = pattern.tokens;
  constexpr std::size_t none = static_cast<std::size_t>(-1);
  std::size_t t = 0;
  std::size_t p = 0;
  std::size_t star_token = none;
  std::size_t star_resume = 0;
  GlobMatch match;
  while (true) {
    ++match.steps;
    if (t < tokens.size()) {
      const GlobToken &token = tokens[t];
      if (token.kind == GlobToken::Kind::Star || token.kind == GlobToken::Kind::RecursiveStar) {
        if (t + 1 == tokens.size()) {
          // A trailing `**` takes the rest whatever it is, like a trailing `*`.
          match.matched = true;
          return match;
        }
        star_token = t;
        star_resume = p;
        ++t;
        continue;
      }
      if (p < path.size()) {
        const Decoded d = decode_at(path, p);
        if (token_matches(token, d.unit)) {
          p += d.length;
          ++t;
          continue;
        }
      }
    } else if (p == path.size()) {
      match.matched = true;
      return match;
    }
    if (star_token == none || star_resume >= path.size()) {
      return match;
    }
    if (tokens[star_token].kind == GlobToken::Kind::Star) {
      star_resume += decode_at(path, star_resume).length;
    } else {
      const std::size_t slash = path.find('/', star_resume);
      if (slash == std::string_view::npos) {
        return match;
      }
      star_resume = slash + 1;
    }
    p = star_resume;
    t = star_token + 1;
  }
}

bool glob_matches(const GlobPattern &pattern, std::string_view path) {
  return match_glob(pattern, path).matched;
}

} // namespace varnel::support
