/*
 * Compiles each glob pattern with compile_glob and checks the outcome on tables of paths:
 * glob_matches gives the yes or no answer, while invalid patterns must fail with a byte position
 * and a fixed reason. match_glob also reports a step count, a measure of the work done, which the
 * last two tests cap to show that stars are matched without exponential backtracking. Each test
 * compiles first and matches second, since a pattern that fails to compile has nothing to match
 * with.
 */
#include "support/glob.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace varnel::support {
namespace {

// One row of the table: the pattern to compile, the path to test against it, and whether the whole
// path must match.
struct MatchCase {
  std::string pattern;
  std::string path;
  bool expected;
};

TEST(Glob, MatchesWholePaths) {
  const std::vector<MatchCase> cases = {
      // Literals are case-sensitive and must cover the whole path.
      {"src/main.rs", "src/main.rs", true},
      {"src/main.rs", "src/Main.rs", false},
      {"src/main", "src/main.rs", false},
      {"main.rs", "src/main.rs", false},
      {"", "", true},
      {"", "a", false},
      // `?` and `*` also match '/'; a leading '.' needs no literal match.
      {"?", "a", true},
      {"?", "/", true},
      {"?", "", false},
      {"?", "ab", false},
      {"a?c", "a/c", true},
      {"?", "\xc3\xa9", true},
      {"??", "\xc3\xa9", false},
      {"*", "", true},
      {"*", "a/b/c.rs", true},
      {"*.rs", "src/deep/main.rs", true},
      {"*.rs", "main.rs.bak", false},
      {"src/*", "src/a/b", true},
      {"*", ".hidden", true},
      {"*rc", ".bashrc", true},
      {"a*b*c", "abc", true},
      {"a*b*c", "axxbyyc", true},
      {"a*b*c", "axxbyy", false},
      {"*a*a*b", "aaab", true},
      {"*a*a*b", "aaba", false},
      // Bracket classes, ranges and negation; ']' first is a member; '-' at the edges is one.
      {"[abc]", "b", true},
      {"[abc]", "d", false},
      {"[a-z].rs", "q.rs", true},
      {"[a-z].rs", "Q.rs", false},
      {"[!abc]", "d", true},
      {"[!abc]", "a", false},
      {"[!a-c]x", "/x", true},
      {"[]]", "]", true},
      {"[!]]", "]", false},
      {"[!]]", "a", true},
      {"[-a]", "-", true},
      {"[a-]", "-", true},
      {"[z-a]", "m", false},
      {"[*?]", "*", true},
      {"[*?]", "x", false},
      {"[/]", "/", true},
      {"[\xc3\xa9]", "\xc3\xa9", true},
      // `**` stands for zero or more whole components.
      {"**", "", true},
      {"**", "a/b/c", true},
      {"**/gen/**", "gen/a.rs", true},
      {"**/gen/**", "src/gen/a/b.rs", true},
      {"**/gen/**", "src/generated/a.rs", false},
      {"**/gen/**", "src/xgen/a.rs", false},
      {"**/gen/**", "gen", false},
      {"**/x", "x", true},
      {"**/x", "a/b/x", true},
      {"**/x", "ax", false},
      {"a/**", "a/", true},
      {"a/**", "a/b/c", true},
      {"a/**", "a", false},
      {"a/**", "ab/c", false},
      {"a/**/b", "a/b", true},
      {"a/**/b", "a/x/y/b", true},
      {"a/**/b", "a/xb", false},
      {"a/**/b", "a/x/yb", false},
      {"**/**/b", "b", true},
      {"**/*.rs", "main.rs", true},
      {"**/*.rs", "a/b/main.rs", true},
      {"target/**/*.o", "target/debug/deps/x.o", true},
      {"*/**/b", "a/c/b", true},
      {"*/**/b", "a/b", true},
      {"*/**/b", "b", false},
  };
  // ASSERT ends the test at the first pattern that fails to compile, because matching against a
  // failed result would read no compiled pattern.
  for (const auto &c : cases) {
    const auto compiled = compile_glob(c.pattern);
    ASSERT_TRUE(compiled.ok()) << c.pattern << ": " << compiled.error().reason;
    EXPECT_EQ(glob_matches(*compiled, c.path), c.expected)
        << "pattern '" << c.pattern << "' path '" << c.path << "'";
  }
}

TEST(Glob, RejectsInvalidPatterns) {
  struct InvalidCase {
    std::string pattern;
    std::size_t position;
    std::string reason;
  };
  const std::vector<InvalidCase> cases = {
      {"[", 0, "unclosed or empty character class"},
      {"src/[abc", 4, "unclosed or empty character class"},
      {"[]", 0, "unclosed or empty character class"},
      {"[!]", 0, "unclosed or empty character class"},
      {"[!", 0, "unclosed or empty character class"},
      {"[!]a", 0, "unclosed or empty character class"},
      {"a**", 1, "'**' must be a whole path component"},
      {"**b", 0, "'**' must be a whole path component"},
      {"a/**b/c", 2, "'**' must be a whole path component"},
      {"a/b**/c", 3, "'**' must be a whole path component"},
      {"***", 2, "more than two stars in a row"},
      {"a/****/b", 4, "more than two stars in a row"},
  };
  for (const auto &c : cases) {
    const auto compiled = compile_glob(c.pattern);
    ASSERT_FALSE(compiled.ok()) << c.pattern;
    EXPECT_EQ(compiled.error().position, c.position) << c.pattern;
    EXPECT_EQ(compiled.error().reason, c.reason) << c.pattern;
  }
}

// Each pattern ends in 'b', so the 20000 'a' path cannot match, while the same path with a 'b'
// appended can; a backtracking matcher would retry every earlier star at each failure.
TEST(Glob, ManyStarsDoNotBacktrackExponentially) {
  const std::string path(20000, 'a');
  const std::vector<std::string> patterns = {"*a*a*a*a*a*a*a*a*a*a*b", "**/*a*a*a*a*a*a*a*b",
                                             "?*?*?*?*?*?*?*?*b"};
  for (const auto &pattern : patterns) {
    const auto compiled = compile_glob(pattern);
    ASSERT_TRUE(compiled.ok());
    // The token count feeds the step cap below, so it is read from the compiled pattern rather
    // than counted from the text.
    const std::size_t tokens = compiled->tokens.size();
    for (const std::string &candidate : {path, path + "b"}) {
      const GlobMatch match = match_glob(*compiled, candidate);
      EXPECT_EQ(match.matched, candidate.back() == 'b') << pattern;
      // glob_matches must give the same answer as the counting matcher, so the bound measured here
      // also holds for it.
      EXPECT_EQ(glob_matches(*compiled, candidate), match.matched) << pattern;
      // Work bounded by the path times the tokens: backtracking into earlier stars would cost
      // orders of magnitude more on this path.
      EXPECT_GE(match.steps, candidate.size() / 2) << pattern;
      // With T tokens and the 20001-byte path, the cap is (20001 + T + 1) * (T + 1): at most one
      // pass over the path per token, plus slack.
      EXPECT_LE(match.steps, (candidate.size() + tokens + 1) * (tokens + 1)) << pattern;
    }
  }
}

// The second path is four times the first, so linear work may grow fourfold, with 16 steps of
// slack; quadratic work would grow about sixteenfold.
TEST(Glob, StepsGrowLinearlyWithThePath) {
  // A star that retries every position of a path must not look back over what it took before.
  const auto compiled = compile_glob("*a*b");
  ASSERT_TRUE(compiled.ok());
  const std::size_t small = match_glob(*compiled, std::string(10000, 'a')).steps;
  const std::size_t large = match_glob(*compiled, std::string(40000, 'a')).steps;
  EXPECT_LE(large, 4 * small + 16);
}

} // namespace
} // namespace varnel::support
