#include <gtest/gtest.h>

#include "symbols/symbol_test_helpers.hpp"

namespace varnel::symbols {
namespace {

using testing_support::scope;
using enum SymbolCategory;

TEST(YamlRules, KeysAreScopesQualifiedByTheirParents) {
  testing_support::expect_snippets(
      SymbolLanguage::Yaml,
      {
          {"a nested key is qualified by the outer one",
           "outer:\n  inner: 1\nnext: 2\n",
           {scope("outer", 1, 2, Container), scope("outer.inner", 2, 2, Container),
            scope("next", 3, 3, Container)},
           {}},
          {"keys inside a sequence item are qualified by the key that holds the sequence",
           "outer:\n  - name: a\n    other: b\n",
           // The grammar ends a block sequence after its final line feed, so outer runs on to
           // the line after it.
           {scope("outer", 1, 4, Container), scope("outer.name", 2, 2, Container),
            scope("outer.other", 3, 3, Container)},
           {}},
          {"a comment inside a mapping is marked and belongs to it",
           "jobs:\n  build:\n    steps:\n      - run: make\n# why\ntop: 2\n",
           {scope("jobs", 1, 5, Container), scope("jobs.build", 2, 5, Container),
            scope("jobs.build.steps", 3, 5, Container),
            scope("jobs.build.steps.run", 4, 4, Container), scope("top", 6, 6, Container)},
           {5}},
          {"a quoted key keeps its quotes; pairs of a flow mapping are not keys",
           "\"a b\": 1\nflow: {x: 1}\n",
           {scope("\"a b\"", 1, 1, Container), scope("flow", 2, 2, Container)},
           {}},
          {"each document of a stream starts at the top again",
           "# first\na: 1\n---\nb: 2\n",
           {scope("a", 2, 2, Container), scope("b", 4, 4, Container)},
           {1}},
          {"a sequence of plain values gives nothing", "- a\n- b\n", {}, {}},
      });
}

} // namespace
} // namespace varnel::symbols
