/*
 * Checks the symbols the Bash rules give by passing short scripts to expect_snippets. Each case
 * holds a label, the script, the rows it must yield and the lines it must mark as comments. Going
 * by these cases, rows built with scope are the ones whose names qualify symbols nested in them.
 * Plain rows are labelled by a name or a first line and qualify nothing.
 */
#include <gtest/gtest.h>

#include "symbols/symbol_test_helpers.hpp"

namespace varnel::symbols {
namespace {

using testing_support::plain;
using testing_support::scope;
using enum SymbolCategory;

TEST(BashRules, FunctionsAssignmentsAndStatements) {
  // The cut works like this: "echo " plus 35 digits is exactly 40 characters and is kept whole.
  // With 36 digits the label would be 41 characters, so it keeps the first 40 and gains a trailing
  // marker.
  testing_support::expect_snippets(
      SymbolLanguage::Bash,
      {
          {"an assignment is a declaration named by its variable",
           "name=value\n",
           {plain("name", 1, 1, Declaration)},
           {}},
          {"a pipeline and each of its commands",
           "ls | grep x\n",
           {plain("ls | grep x", 1, 1, Statement), plain("ls", 1, 1, Statement),
            plain("grep x", 1, 1, Statement)},
           {}},
          {"a function is a scope; the comment above it is marked",
           "# greet someone\ngreet() {\n  echo \"hi $1\"\n}\n",
           {scope("greet", 2, 4, Callable), plain("echo \"hi $1\"", 3, 3, Statement)},
           {1}},
          {"a function inside a function is qualified with a dot",
           "function outer {\n  inner() {\n    true\n  }\n}\n",
           {scope("outer", 1, 5, Callable), scope("outer.inner", 2, 4, Callable),
            plain("true", 3, 3, Statement)},
           {}},
          {"a local variable inside a function is still a declaration",
           "f() {\n  local count=0\n}\n",
           {scope("f", 1, 3, Callable), plain("count", 2, 2, Declaration)},
           {}},
          {"an assignment in front of a command",
           "CC=gcc make all\n",
           {plain("CC=gcc make all", 1, 1, Statement), plain("CC", 1, 1, Declaration)},
           {}},
          {"compound statements are labelled by their first line",
           "if [ -f x ]; then\n  rm x\nfi\nfor f in *; do\n  echo \"$f\"\ndone\n"
           "while true; do\n  break\ndone\ncase $1 in\n  a) echo a ;;\nesac\n",
           {plain("if [ -f x ]; then", 1, 3, Statement), plain("rm x", 2, 2, Statement),
            plain("for f in *; do", 4, 6, Statement), plain("echo \"$f\"", 5, 5, Statement),
            plain("while true; do", 7, 9, Statement), plain("true", 7, 7, Statement),
            plain("break", 8, 8, Statement), plain("case $1 in", 10, 12, Statement),
            plain("echo a", 11, 11, Statement)},
           {}},
          {"a redirected command and the command inside it",
           "echo hi > out.txt\n",
           {plain("echo hi > out.txt", 1, 1, Statement), plain("echo hi", 1, 1, Statement)},
           {}},
          {"long first lines are cut to 40 characters",
           "echo 12345678901234567890123456789012345\necho 123456789012345678901234567890123456\n",
           {plain("echo 12345678901234567890123456789012345", 1, 1, Statement),
            plain("echo 12345678901234567890123456789012345\xE2\x80\xA6", 2, 2, Statement)},
           {}},
          {"comments only mark lines", "#!/bin/sh\n\n# one\n# two\n", {}, {1, 3, 4}},
          {"an empty file", "", {}, {}},
      });
}

} // namespace
} // namespace varnel::symbols
