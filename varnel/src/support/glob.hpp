#pragma once

#include "support/result.hpp"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace varnel::support {

// Holds one inclusive range of a bracket class, in code points.
struct GlobRange {
  char32_t first = 0;
  char32_t last = 0;
};

// Holds one compiled step of a pattern: a literal character, `?`, a bracket class (its ranges
// in `ranges`), `*`, or `**` as whole path components together with the '/' that follows it.
struct GlobToken {
  enum class Kind { Literal, AnyChar, Class, Star, RecursiveStar };
  Kind kind = Kind::Literal;
  char32_t literal = 0;
  bool negated = false;
  std::vector<GlobRange> ranges;
};

// Holds a compiled pattern; owns its tokens and does not refer to the pattern text.
struct GlobPattern {
  std::vector<GlobToken> tokens;
};

// Describes why a pattern does not compile: the byte offset in the pattern and the reason.
struct GlobError {
  std::size_t position = 0;
  std::string reason;
};

// Compiles `pattern`; fails on an unclosed or empty bracket class, on `**` glued to other
// characters of its path component, and on three or more stars in a row.
Result<GlobPattern, GlobError> compile_glob(std::string_view pattern);

// Holds whether a pattern matched and the work the match took: `steps` counts the matcher's
// moves (a token tried against the path, a star taking one more unit), at most
// (path length + tokens + 1) x (tokens + 1), so that a match never backtracks exponentially.
struct GlobMatch {
  bool matched = false;
  std::size_t steps = 0;
};

// Returns whether `pattern` matches the whole of `path`: case-sensitive, `?` and `*` also match
// '/', and a leading '.' needs no literal match; with the steps it took.
GlobMatch match_glob(const GlobPattern &pattern, std::string_view path);

// Returns whether `pattern` matches the whole of `path`, as `match_glob` does.
bool glob_matches(const GlobPattern &pattern, std::string_view path);

} // namespace varnel::support
