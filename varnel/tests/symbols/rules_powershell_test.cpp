/*
 * Checks the PowerShell rules through expect_snippets. Functions and classes become scopes, and
 * methods are qualified by their class with a dot. A pipeline gives a Statement row only where it
 * stands directly in a statement list.
 */
#include <gtest/gtest.h>

#include "symbols/symbol_test_helpers.hpp"

namespace varnel::symbols {
namespace {

using testing_support::plain;
using testing_support::scope;
using enum SymbolCategory;

TEST(PowerShellRules, FunctionsClassesAndMethods) {
  testing_support::expect_snippets(
      SymbolLanguage::PowerShell,
      {
          {"a function is a scope named by its function name; its pipeline is a statement",
           "function Get-Thing {\n  Get-Item $x | Select-Object Name\n}\n",
           {scope("Get-Thing", 1, 3, Callable),
            plain("Get-Item $x | Select-Object Name", 2, 2, Statement)},
           {}},
          {"a method is qualified by its class",
           "class C {\n  [int] M() {\n    return 1\n  }\n}\n",
           {scope("C", 1, 5, Container), scope("C.M", 2, 4, Callable)},
           {}},
          {"functions in a row are each named by their own name",
           "function First {\n}\nfunction Second {\n}\n",
           {scope("First", 1, 2, Callable), scope("Second", 3, 4, Callable)},
           {}},
          {"a function without a body",
           "function Empty { }\n",
           {scope("Empty", 1, 1, Callable)},
           {}},
          {"line and block comments mark lines",
           "# note\n<# block\n   comment #>\nfunction f {\n}\n",
           {scope("f", 4, 5, Callable)},
           {1, 2, 3}},
      });
}

TEST(PowerShellRules, OnlyPipelinesInAStatementListAreStatements) {
  testing_support::expect_snippets(
      SymbolLanguage::PowerShell,
      {
          {"an assignment is a pipeline; the pipeline of its value is not",
           "$x = Get-Date\n",
           {plain("$x = Get-Date", 1, 1, Statement)},
           {}},
          {"the condition of an if is not a statement, the body's pipeline is",
           "if ($a) {\n  Write-Host hi\n}\n",
           {plain("if ($a) {", 1, 3, Statement), plain("Write-Host hi", 2, 2, Statement)},
           {}},
          {"a returned value is not a statement",
           "function f {\n  return 1\n}\n",
           {scope("f", 1, 3, Callable)},
           {}},
          {"loops, try and switch are labelled by their first line",
           "foreach ($i in $list) {\n  $i\n}\nwhile ($true) { break }\n"
           "try { a } catch { b }\nswitch ($v) {\n  1 { one }\n}\n",
           {plain("foreach ($i in $list) {", 1, 3, Statement), plain("$i", 2, 2, Statement),
            plain("while ($true) { break }", 4, 4, Statement),
            plain("try { a } catch { b }", 5, 5, Statement), plain("a", 5, 5, Statement),
            plain("b", 5, 5, Statement), plain("switch ($v) {", 6, 8, Statement),
            plain("one", 7, 7, Statement)},
           {}},
      });
}

} // namespace
} // namespace varnel::symbols
