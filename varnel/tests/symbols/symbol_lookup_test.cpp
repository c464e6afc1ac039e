#include "symbols/symbol_index.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace varnel::symbols {
namespace {

struct LookupCase {
  std::size_t line;
  std::optional<std::string_view> expected;
  std::string_view why;
};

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

TEST(EnclosingSymbol, EmptyIndexFindsNothing) {
  const SymbolIndex index;
  EXPECT_EQ(index.enclosing_symbol(1), std::nullopt);
}

} // namespace
} // namespace varnel::symbols
