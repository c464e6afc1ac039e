/*
 * Checks the Python rules. The expect_snippets cases cover definitions, which file-level
 * statements give rows, and comment marks. A further test builds functions nested hundreds to
 * thousands deep and checks that an index is still given. Classes and functions are scopes
 * qualified with dots, and statements give rows only at file level.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "symbols/symbol_index.hpp"
#include "symbols/symbol_test_helpers.hpp"

namespace varnel::symbols {
namespace {

using testing_support::plain;
using testing_support::scope;
using enum SymbolCategory;

TEST(PythonRules, DefinitionsAndTopLevelStatements) {
  testing_support::expect_snippets(
      SymbolLanguage::Python,
      {
          {"decorated function spans from its first decorator",
           "@dec\n@dec2(x)\ndef f(a):\n    return a\n",
           {scope("f", 1, 4, Callable)},
           {}},
          {"methods and nested classes are qualified with dots",
           "class Outer:\n    def m(self):\n        pass\n\n    class Inner:\n        "
           "@staticmethod\n"
           "        def s():\n            pass\n",
           {scope("Outer", 1, 8, Container), scope("Outer.m", 2, 3, Callable),
            scope("Outer.Inner", 5, 8, Container), scope("Outer.Inner.s", 6, 8, Callable)},
           {}},
          {"top-level block statement is labelled, calls inside it give nothing",
           "if DEBUG:\n    run()\n",
           {plain("if DEBUG:", 1, 2, Statement)},
           {}},
          {"top-level assignment names its left side, the call inside gives nothing",
           "x = compute()\na, b = 1, 2\n",
           {plain("x", 1, 1, Declaration), plain("a, b", 2, 2, Declaration)},
           {}},
          {"statements inside a function give nothing",
           "def f():\n    x = compute()\n    g()\n    for i in r:\n        pass\n",
           {scope("f", 1, 5, Callable)},
           {}},
          {"every kind of top-level statement",
           "print(\"hi\")\nfor i in r: pass\nwhile x: pass\ntry:\n    pass\nexcept E:\n    pass\n"
           "with open(p) as g: pass\nmatch x:\n    case 1: pass\n",
           {plain("print(\"hi\")", 1, 1, Statement), plain("for i in r: pass", 2, 2, Statement),
            plain("while x: pass", 3, 3, Statement), plain("try:", 4, 7, Statement),
            plain("with open(p) as g: pass", 8, 8, Statement), plain("match x:", 9, 10, Statement)},
           {}},
          {"comments mark lines",
           "# one\nx = 1  # two\n\n# three\n",
           {plain("x", 2, 2, Declaration)},
           {1, 2, 4}},
      });
}

// The scanner saves its stack of indents between tokens in a buffer with room for 510 of them
// past an open string. An open string at the deepest line once made the 511th write past it;
// deeper indents are left out of the saved state, so the deepest blocks parse wrongly, but the
// file still gets an index.
TEST(PythonRules, BlocksNestedPastTheSavedIndentsStillGiveAnIndex) {
  // Line i + 1 of the text is "def fi():" indented by i spaces. So the innermost statement lands
  // on line depth + 1, "def after():" on depth + 2 and its pass on depth + 3.
  const auto nested_functions = [](std::size_t depth, std::string_view innermost) {
    std::string text;
    for (std::size_t i = 0; i < depth; ++i) {
      text += std::string(i, ' ') + "def f" + std::to_string(i) + "():\n";
    }
    text += std::string(depth, ' ');
    text += innermost;
    return text + "\ndef after():\n    pass\n";
  };
  struct Case {
    std::string_view label;
    std::size_t depth;
    std::string_view innermost;
    bool fits_saved_state;
  };
  const std::vector<Case> cases = {
      {"deepest nesting that fits, string opened at the deepest line", 510, "x = ''", true},
      {"one level deeper, string opened at the deepest line", 511, "x = ''", false},
      {"far deeper, string opened at the deepest line", 2000, "x = ''", false},
      {"far deeper, no string", 2000, "x = 1", false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.label));
    const std::string text = nested_functions(c.depth, c.innermost);
    const std::optional<SymbolIndex> index =
        testing_support::expect_stable_index(text, SymbolLanguage::Python);
    // Cases past the saved state stop once an index has been requested, and their symbols are not
    // checked.
    if (!index || !c.fits_saved_state) {
      continue;
    }
    EXPECT_FALSE(index->has_error);
    // For depth 510, the 510 nested functions plus after give 511 symbols. The assignment inside
    // f509 is not a symbol.
    EXPECT_EQ(index->symbols.size(), c.depth + 1);
    std::string innermost_name = "f0";
    for (std::size_t i = 1; i < c.depth; ++i) {
      innermost_name += ".f" + std::to_string(i);
    }
    EXPECT_EQ(index->enclosing_symbol(c.depth + 1), innermost_name);
    EXPECT_EQ(index->enclosing_symbol(c.depth + 3), "after");
  }
}

} // namespace
} // namespace varnel::symbols
