#include <gtest/gtest.h>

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

} // namespace
} // namespace varnel::symbols
