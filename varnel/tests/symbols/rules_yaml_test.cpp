#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "symbols/symbol_index.hpp"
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

// The YAML grammar's scanner writes past its state buffer once about 250 block collections are
// open at once, so such text is not parsed at all; ordinary deep nesting still is.
TEST(YamlRules, NestingTheGrammarCannotHoldGivesNoIndex) {
  const auto nested_keys = [](std::size_t depth, std::size_t indent) {
    std::string text;
    for (std::size_t i = 0; i < depth; ++i) {
      text += std::string(i * indent, ' ') + "k:\n";
    }
    return text + std::string(depth * indent, ' ') + "v: 1\n";
  };
  const auto repeated = [](std::string_view piece, std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
      text += piece;
    }
    return text;
  };
  for (const std::string &text :
       {nested_keys(300, 1), repeated("- ", 300) + "x\n", "k: k: " + repeated("- ", 300) + "\n"}) {
    EXPECT_EQ(build_symbol_index(text, SymbolLanguage::Yaml), std::nullopt) << text.substr(0, 40);
  }

  const std::optional<SymbolIndex> deep =
      build_symbol_index(nested_keys(50, 2), SymbolLanguage::Yaml);
  ASSERT_TRUE(deep.has_value());
  EXPECT_EQ(deep->symbols.size(), 51u);
  EXPECT_EQ(deep->enclosing_symbol(51), std::string(repeated("k.", 50) + "v"));
}

} // namespace
} // namespace varnel::symbols
