/*
 * Checks how CMake text becomes a SymbolIndex. The expect_snippets cases cover definitions,
 * commands and comment marks, while the other tests call build_symbol_index directly and read
 * has_error, symbols, enclosing_symbol and first_code_line. Function and macro commands open
 * scopes that close at their matching end command. Block commands such as if, foreach and while
 * add no row of their own; only the commands in their bodies do.
 */
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "symbols/symbol_index.hpp"
#include "symbols/symbol_test_helpers.hpp"

namespace varnel::symbols {
namespace {

using testing_support::plain;
using testing_support::scope;
using enum SymbolCategory;

TEST(CmakeRules, DefinitionsCommandsAndComments) {
  // Lines are counted from 1, so the first case marks the line comment on 1 and both lines of the
  // bracket comment, 8 and 9. In the cut case, "set(SOURCES main.cpp util.cpp format.cpp" is
  // exactly 40 characters, so the label stops there with a marker after it. A command over several
  // lines is labelled by its first line only, with any carriage return dropped.
  testing_support::expect_snippets(
      SymbolLanguage::CMake,
      {
          {"a function spans from its opening to its closing command; nested commands are "
           "statements",
           "# Build helpers\n"
           "function(my_fn arg)\n"
           "  message(STATUS \"in ${arg}\")\n"
           "  if(arg)\n"
           "    set(x 1)\n"
           "  endif()\n"
           "endfunction()\n"
           "#[[ block\n"
           "comment ]]\n"
           "my_fn(a)\n",
           {scope("my_fn", 2, 7, Callable), plain("message(STATUS \"in ${arg}\")", 3, 3, Statement),
            plain("set(x 1)", 5, 5, Statement), plain("my_fn(a)", 10, 10, Statement)},
           {1, 8, 9}},
          {"command names are matched without regard to case",
           "MACRO(Setup)\n  Add_Definitions(-DX)\nEndMacro()\nFUNCTION(f)\nENDFUNCTION()\n",
           {scope("Setup", 1, 3, Callable), plain("Add_Definitions(-DX)", 2, 2, Statement),
            scope("f", 4, 5, Callable)},
           {}},
          {"a function inside a function is qualified with a dot",
           "function(outer)\n  macro(inner)\n  endmacro()\nendfunction()\n",
           {scope("outer", 1, 4, Callable), scope("outer.inner", 2, 3, Callable)},
           {}},
          {"a command over several lines is labelled by its first line",
           "add_library(core\n  a.c # first\n  b.c)\n",
           {plain("add_library(core", 1, 3, Statement)},
           {2}},
          {"the name is the first argument, quotes and all",
           "function(\"quoted name\" x)\nendfunction()\nfunction([[bracketed]])\nendfunction()\n",
           {scope("\"quoted name\"", 1, 2, Callable), scope("[[bracketed]]", 3, 4, Callable)},
           {}},
          {"a function without a name gives nothing and does not qualify its contents",
           "function()\n  function(g)\n  endfunction()\nendfunction()\n",
           {scope("g", 2, 3, Callable)},
           {}},
          {"block commands are not statements, the commands in their bodies are",
           "foreach(i a b)\n  list(APPEND l ${i})\nendforeach()\nwhile(x)\nendwhile()\n"
           "block()\n  set(y 2)\nendblock()\n",
           {plain("list(APPEND l ${i})", 2, 2, Statement), plain("set(y 2)", 7, 7, Statement)},
           {}},
          {"a long command is cut to 40 characters",
           "set(SOURCES main.cpp util.cpp format.cpp parse.cpp)\n",
           {plain("set(SOURCES main.cpp util.cpp format.cpp\xE2\x80\xA6", 1, 1, Statement)},
           {}},
          {"a function without its end command runs to its last command",
           "function(f)\n  g()\n\n",
           {scope("f", 1, 2, Callable), plain("g()", 2, 2, Statement)},
           {}},
          {"a label loses the carriage return of its first line",
           "set(A\r\n  b)\r\n",
           {plain("set(A", 1, 2, Statement)},
           {}},
          {"an empty file", "", {}, {}},
      });
}

// Malformed text still yields an index, and only has_error tells it apart from well-formed text.
TEST(CmakeRules, IndexReportsMalformedText) {
  struct Case {
    std::string text;
    bool has_error;
  };
  // Only the first text is well formed. The others leave a function without its end command, a
  // quoted argument open or a parenthesis unclosed.
  for (const Case &c : std::vector<Case>{{"project(p)\n", false},
                                         {"function(f)\n", true},
                                         {"set(x \"open\n", true},
                                         {"a(\n", true}}) {
    const std::optional<SymbolIndex> index = build_symbol_index(c.text, SymbolLanguage::CMake);
    ASSERT_TRUE(index.has_value()) << c.text;
    // The streamed text names the failing case in the output.
    EXPECT_EQ(index->has_error, c.has_error) << c.text;
  }
}

// Nests 20000 if blocks around one function and checks that the index still comes back without an
// error. Since if blocks give no row, leaf is the only symbol, and its name is not qualified by
// them.
TEST(CmakeRules, IndexesDeeplyNestedBlocks) {
  const std::size_t depth = 20000;
  std::string text;
  for (std::size_t i = 0; i < depth; ++i) {
    text += "if(x)\n";
  }
  text += "function(leaf)\nendfunction()\n";
  for (std::size_t i = 0; i < depth; ++i) {
    text += "endif()\n";
  }
  const std::optional<SymbolIndex> index = build_symbol_index(text, SymbolLanguage::CMake);
  ASSERT_TRUE(index.has_value());
  ASSERT_EQ(index->symbols.size(), 1u);
  EXPECT_EQ(testing_support::symbol_rows(*index)[0], scope("leaf", depth + 1, depth + 2, Callable));
  EXPECT_FALSE(index->has_error);
}

// A comment directly above a function counts as belonging to it, even when a block comment and a
// blank line come between them. Lines inside the function belong to it as well.
TEST(CmakeRules, TagAboveAFunctionNamesIt) {
  const std::string text = "# [doc->REQ-BUILD-000]\n"
                           "cmake_minimum_required(VERSION 3.25)\n"
                           "# [impl->REQ-BUILD-001]\n"
                           "#[[ more\n"
                           "   notes ]]\n"
                           "\n"
                           "function(add_checks target)\n"
                           "  # [unit->REQ-BUILD-002]\n"
                           "  add_test(NAME ${target})\n"
                           "endfunction()\n";
  const std::optional<SymbolIndex> index = build_symbol_index(text, SymbolLanguage::CMake);
  ASSERT_TRUE(index.has_value());
  // The command on line 2 stands between the first tag and the function.
  EXPECT_EQ(index->enclosing_symbol(1), std::nullopt);
  EXPECT_EQ(index->enclosing_symbol(3), std::optional<std::string_view>("add_checks"));
  EXPECT_EQ(index->enclosing_symbol(8), std::optional<std::string_view>("add_checks"));
  EXPECT_EQ(index->first_code_line, std::optional<std::size_t>(2));
}

} // namespace
} // namespace varnel::symbols
