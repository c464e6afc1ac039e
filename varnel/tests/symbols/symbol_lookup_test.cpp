/*
 * Tests enclosing_symbol, which names the scope a line belongs to. That is the innermost scope
 * containing the line, unless a scope that follows across only blank or marked lines starts before
 * the containing one ends. Fixed Rust and Python sources check this rule line by line. A slow scan
 * of every symbol is the reference for the fast lookup on random hand-built indexes. Deep nesting
 * checks that each level's own name is stored only once.
 */
#include "symbols/symbol_index.hpp"
#include "symbols/symbol_records.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace varnel::symbols {
namespace {

// One query: a line, the qualified name expected there or nullopt for none, and a reason printed
// on failure.
struct LookupCase {
  std::size_t line;
  std::optional<std::string_view> expected;
  std::string_view why;
};

// One index serves every case; if it fails to build, the assertion returns from the helper and no
// case is checked.
void expect_lookups(std::string_view source, SymbolLanguage language,
                    const std::vector<LookupCase> &cases) {
  const std::optional<SymbolIndex> index = build_symbol_index(source, language);
  ASSERT_TRUE(index.has_value());
  for (const LookupCase &c : cases) {
    EXPECT_EQ(index->enclosing_symbol(c.line), c.expected) << "line " << c.line << ": " << c.why;
  }
}

TEST(EnclosingSymbol, ContainingAndFollowingDefinitions) {
  constexpr std::string_view source = "// tag above first\n"          // 1
                                      "fn first() {\n"                // 2
                                      "    let a = 1;\n"              // 3
                                      "    \t\r\n"                    // 4
                                      "    // comment inside\n"       // 5
                                      "    fn nested() {}\n"          // 6
                                      "    let b = 2;\n"              // 7
                                      "}\n"                           // 8
                                      "fn second() {}\n"              // 9
                                      "\n"                            // 10
                                      "// a comment\n"                // 11
                                      "#[test]\n"                     // 12
                                      "\n"                            // 13
                                      "fn third() {\n"                // 14
                                      "    body();\n"                 // 15
                                      "}\n"                           // 16
                                      "// code line blocks the gap\n" // 17
                                      "const C: u8 = 1;\n"            // 18
                                      "fn fourth() {}\n"              // 19
                                      "// above a one-line impl\n"    // 20
                                      "impl S { fn m() {} }\n"        // 21
                                      "struct Plain;\n"               // 22
                                      "// trailing\n";                // 23
  expect_lookups(
      source, SymbolLanguage::Rust,
      {
          {1, "first", "following definition on the next line"},
          {2, "first", "first line of a definition whose nested one is behind code"},
          {3, "first::nested", "nested definition follows across blank and comment lines"},
          {7, "first", "containing; the next definition is behind the closing brace"},
          {8, "first", "last line; the following definition starts after this one ends"},
          {10, "third", "gap of comment, attribute and blank lines"},
          {15, "third", "inside a body"},
          {17, std::nullopt, "a code line stops the following definition"},
          {18, "fourth", "a definition on the next line, even below code"},
          {20, "impl S", "of two following on one line, the outer"},
          {21, "S::m", "of two containing on one line, the inner"},
          {22, std::nullopt, "non-scope symbols are never named"},
          {23, std::nullopt, "trailing comment"},
          {1000, std::nullopt, "past the end of the file"},
      });
}

TEST(EnclosingSymbol, MethodAboveWinsOverItsClass) {
  constexpr std::string_view source = "class C:\n"         // 1
                                      "    x = 1\n"        // 2
                                      "    # tag\n"        // 3
                                      "\n"                 // 4
                                      "    @property\n"    // 5
                                      "    def m(self):\n" // 6
                                      "        return 1\n" // 7
                                      "\n"                 // 8
                                      "    y = 2\n";       // 9
  expect_lookups(source, SymbolLanguage::Python,
                 {
                     {1, "C", "a code line between the line and the method"},
                     {3, "C.m", "the method's span starts at its decorator"},
                     {7, "C.m", "inside the method"},
                     {9, "C", "after the method, still in the class"},
                 });
}

TEST(EnclosingSymbol, FirstLineOfADefinitionYieldsToANestedOneBelow) {
  constexpr std::string_view source = "class C:\n"         // 1
                                      "    # note\n"       // 2
                                      "\n"                 // 3
                                      "    def m(self):\n" // 4
                                      "        pass\n"     // 5
                                      "def f():\n"         // 6
                                      "    def g():\n"     // 7
                                      "        pass\n"     // 8
                                      "    return g\n";    // 9
  expect_lookups(source, SymbolLanguage::Python,
                 {
                     {1, "C.m", "the method follows across a comment and a blank line"},
                     {6, "f.g", "the nested function starts on the next line"},
                     {7, "f.g", "its own first line"},
                     {9, "f", "after the nested function, back in the outer one"},
                 });
}

// The lookup rules read literally: every scope symbol is considered for every line.
std::optional<std::size_t> enclosing_scope_by_scan(const SymbolIndex &index, std::size_t line) {
  // Among scopes whose span holds the line, containing keeps the latest start; with >=, equal
  // starts go to the later symbol in the vector.
  std::optional<std::size_t> containing;
  std::optional<std::size_t> following;
  for (std::size_t i = 0; i < index.symbols.size(); ++i) {
    const Symbol &symbol = index.symbols[i];
    if (!symbol.is_scope) {
      continue;
    }
    if (symbol.start_line <= line && line <= symbol.end_line) {
      if (!containing || symbol.start_line >= index.symbols[*containing].start_line) {
        containing = i;
      }
    } else if (symbol.start_line > line) {
      if (!following || symbol.start_line < index.symbols[*following].start_line) {
        following = i;
      }
    }
  }
  if (following) {
    for (std::size_t gap = line + 1; gap < index.symbols[*following].start_line; ++gap) {
      if (!index.is_blank_line(gap) && !index.is_marked_line(gap)) {
        following.reset();
        break;
      }
    }
  }
  if (following && (!containing ||
                    index.symbols[*following].start_line <= index.symbols[*containing].end_line)) {
    return following;
  }
  return containing;
}

// Overlapping, nested, reversed and shared spans in random order, over lines that are partly
// blank or marked and partly past the end of the marks.
TEST(EnclosingSymbol, AgreesWithAScanOfEverySymbolOnRandomIndexes) {
  // The fixed seed draws the same 500 indexes on every run, so a failing round can be replayed.
  std::minstd_rand random(7);
  const auto below = [&random](std::size_t bound) { return std::size_t{random()} % bound; };
  for (int round = 0; round < 500; ++round) {
    SymbolIndex index;
    // Between 1 and 40 mark entries, each given a value from 0 to 3.
    index.line_marks.resize(1 + below(40));
    for (std::uint8_t &mark : index.line_marks) {
      mark = static_cast<std::uint8_t>(below(4));
    }
    const std::size_t count = below(40);
    for (std::size_t i = 0; i < count; ++i) {
      const std::size_t start = 1 + below(40);
      const std::size_t end = below(8) == 0 ? start - 1 : start + below(12);
      index.symbols.push_back(
          Symbol{"s" + std::to_string(i), start, end, below(4) != 0, SymbolCategory::Callable});
    }
    // Because this index is filled by hand, its scope lookup is built after all symbols are in and
    // before any query.
    build_scope_lookup(index);
    for (std::size_t line = 0; line <= 55; ++line) {
      ASSERT_EQ(index.enclosing_scope(line), enclosing_scope_by_scan(index, line))
          << "round " << round << ", line " << line;
    }
  }
}

// One language's nesting: a level's opening and closing lines, a comment placed at the innermost
// level, and the separator between names in a qualified name.
struct NestingCase {
  std::string_view label;
  SymbolLanguage language;
  std::string_view open; // "#" stands for the level's number
  std::string_view close;
  std::string_view tag;
  std::string_view separator;
};

// Replaces each '#' with the number in decimal; numbered("namespace f# {", 12) gives "namespace
// f12 {".
std::string numbered(std::string_view pattern, std::size_t number) {
  std::string out;
  for (const char c : pattern) {
    out += c == '#' ? std::to_string(number) : std::string(1, c);
  }
  return out;
}

// Every level is qualified by all levels around it, yet each index keeps each level's own name
// once, so what it stores grows with the text, not with the square of the depth.
TEST(EnclosingSymbol, DeepNestingNamesEveryLevelAndStoresEachNameOnce) {
  constexpr std::size_t depth = 3000;
  const std::vector<NestingCase> cases = {
      {"CMake functions", SymbolLanguage::CMake, "function(f#)", "endfunction()", "# tag", "."},
      {"C++ namespaces", SymbolLanguage::Cpp, "namespace f# {", "}", "// tag", "::"},
      {"JavaScript functions", SymbolLanguage::JavaScript, "function f#() {", "}", "// tag", "."},
      {"Bash functions", SymbolLanguage::Bash, "f#() {", "}", "# tag", "."},
  };
  for (const NestingCase &c : cases) {
    SCOPED_TRACE(std::string(c.label));
    std::string text;
    std::string expected;
    for (std::size_t level = 0; level < depth; ++level) {
      text += numbered(c.open, level) + "\n";
      expected += (level == 0 ? "" : std::string(c.separator)) + numbered("f#", level);
    }
    // The tag sits on line depth + 1, inside all 3000 levels, so its lookup must give the full
    // qualified name.
    text += std::string(c.tag) + "\n";
    for (std::size_t level = 0; level < depth; ++level) {
      text += std::string(c.close) + "\n";
    }
    const std::optional<SymbolIndex> index = build_symbol_index(text, c.language);
    ASSERT_TRUE(index.has_value());
    EXPECT_FALSE(index->has_error);
    EXPECT_EQ(index->enclosing_symbol(depth + 1), expected);
    // If each symbol kept its qualified name, the total would grow with the square of depth and
    // far exceed the text; staying within text.size() shows each level's name is stored once.
    std::size_t stored = 0;
    for (const Symbol &symbol : index->symbols) {
      stored += symbol.name.size();
    }
    for (const Scope &scope : index->scopes) {
      stored += scope.name.size();
    }
    EXPECT_LE(stored, text.size());
  }
}

// A default-constructed index with no symbols or marks answers none.
TEST(EnclosingSymbol, EmptyIndexFindsNothing) {
  const SymbolIndex index;
  EXPECT_EQ(index.enclosing_symbol(1), std::nullopt);
}

} // namespace
} // namespace varnel::symbols
