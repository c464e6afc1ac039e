/*
 * Checks the JavaScript, TypeScript and TSX rules through expect_snippets. Members are qualified
 * with a dot. A declarator whose value is a function becomes a Callable scope named by the
 * declarator.
 */
#include <gtest/gtest.h>

#include "symbols/symbol_test_helpers.hpp"

namespace varnel::symbols {
namespace {

using testing_support::plain;
using testing_support::scope;
using enum SymbolCategory;

TEST(JavaScriptRules, FunctionsClassesAndDeclarators) {
  testing_support::expect_snippets(
      SymbolLanguage::JavaScript,
      {
          {"arrow function declarator is a scope over its whole statement",
           "const handler = async (req) => {\n  function inner() {}\n  const limit = 10;\n"
           "  go();\n};\n",
           {scope("handler", 1, 5, Callable), scope("handler.inner", 2, 2, Callable),
            plain("go();", 4, 4, Statement)},
           {}},
          {"file-level values, exported or destructured, are declarations",
           "export const limit = 10;\nlet {a, b} = obj;\nvar v = function () {};\n",
           {plain("limit", 1, 1, Declaration), plain("{a, b}", 2, 2, Declaration),
            scope("v", 3, 3, Callable)},
           {}},
          {"class with method, generator",
           "class Foo {\n  bar() {}\n}\nfunction* gen() {}\n",
           {scope("Foo", 1, 3, Container), scope("Foo.bar", 2, 2, Callable),
            scope("gen", 4, 4, Callable)},
           {}},
          {"comments and decorators mark lines",
           "// one\n@dec\nclass D {}\n",
           {scope("D", 2, 3, Container)},
           {1, 2}},
      });
}

TEST(JavaScriptRules, TypeScriptDeclarations) {
  // Unlike a class, an abstract class is a plain row, so its method m is left unqualified. A
  // namespace gives two rows: a Statement labelled by its first line and a Container named N.
  testing_support::expect_snippets(
      SymbolLanguage::TypeScript,
      {
          {"abstract class is plain and does not qualify its methods",
           "abstract class A {\n  m() {}\n}\n",
           {plain("A", 1, 3, Container), scope("m", 2, 2, Callable)},
           {}},
          {"interface is a container scope",
           "interface I {\n  x: number;\n}\n",
           {scope("I", 1, 3, Container)},
           {}},
          {"namespaces and modules are plain containers",
           "namespace N {\n  function f() {}\n}\nmodule M {}\n",
           {plain("namespace N {", 1, 3, Statement), plain("N", 1, 3, Container),
            scope("f", 2, 2, Callable), plain("M", 4, 4, Container)},
           {}},
          {"type aliases, enums and ambient declarations",
           "type T = number;\nenum E { A }\ndeclare const c: number;\n",
           {plain("T", 1, 1, Declaration), plain("E", 2, 2, Declaration),
            plain("declare const c: number;", 3, 3, Declaration)},
           {}},
      });
}

TEST(JavaScriptRules, TsxUsesTheSameTable) {
  // The markup in the return gives no row; only the exported function App does.
  testing_support::expect_snippets(SymbolLanguage::Tsx,
                                   {
                                       {"component",
                                        "export function App() {\n  return <a href=\"x\" />;\n}\n",
                                        {scope("App", 1, 3, Callable)},
                                        {}},
                                   });
}

} // namespace
} // namespace varnel::symbols
