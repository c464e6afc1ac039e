#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "symbols/symbol_index.hpp"
#include "symbols/symbol_test_helpers.hpp"

namespace varnel::symbols {
namespace {

using testing_support::scope;
using enum SymbolCategory;

TEST(YamlRules, KeysAreScopesQualifiedByTheirParents) {
  const std::string far_indented_block_scalar =
      "key: |\n  line\n" + std::string(125, ' ') + "deep\nnext: 1\n";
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
          {"a far-indented line of a block scalar stays inside its key",
           far_indented_block_scalar,
           {scope("key", 1, 3, Container), scope("next", 4, 4, Container)},
           {}},
      });
}

// The scanner saves one entry per open block collection between tokens, in a buffer with room for
// 253; deeper text once wrote past it. Deeper levels are left out of the saved state, so the
// deepest collections parse wrongly, but the file still gets an index.
TEST(YamlRules, NestingPastTheSavedLevelsStillGivesAnIndex) {
  const auto repeated = [](std::string_view piece, std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
      text += piece;
    }
    return text;
  };
  // Line 1 is "top", the innermost key is on line depth + 2 and "after" on the line below it.
  const auto nested_keys = [](std::size_t depth, std::size_t indent) {
    std::string text = "top: 1\n";
    for (std::size_t i = 0; i < depth; ++i) {
      text += std::string(i * indent, ' ') + "k:\n";
    }
    return text + std::string(depth * indent, ' ') + "v: 1\nafter: 2\n";
  };
  const auto nested_items = [&](std::size_t depth) {
    return repeated("- ", depth) + "key: 1\n" + repeated("  ", depth) + "other: 2\n";
  };

  struct Case {
    std::string label;
    std::string text;
    bool fits_saved_state;
    // Lines and the symbol that encloses each.
    std::vector<std::pair<std::size_t, std::string>> lookups;
  };
  const std::vector<Case> cases = {
      {"mapping nested fifty deep",
       nested_keys(50, 2),
       true,
       {{1, "top"}, {52, repeated("k.", 50) + "v"}, {53, "after"}}},
      {"deepest mapping that fits",
       nested_keys(252, 1),
       true,
       {{1, "top"}, {254, repeated("k.", 252) + "v"}, {255, "after"}}},
      {"deepest sequence that fits", nested_items(252), true, {{1, "key"}, {2, "other"}}},
      {"mapping one level deeper", nested_keys(253, 1), false, {{1, "top"}}},
      {"mapping far deeper", nested_keys(2000, 1), false, {{1, "top"}}},
      {"sequence one level deeper", nested_items(253), false, {}},
      {"sequences of sequences", repeated("- ", 300) + "x\n", false, {}},
      {"sequences of sequences far deeper", repeated("- ", 20000) + "x\n", false, {}},
      {"sequences after keys on one line", "k: k: " + repeated("- ", 300) + "\n", false, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.label);
    const std::optional<SymbolIndex> index =
        testing_support::expect_stable_index(c.text, SymbolLanguage::Yaml);
    if (!index) {
      continue;
    }
    if (c.fits_saved_state) {
      EXPECT_FALSE(index->has_error);
    }
    for (const auto &[line, name] : c.lookups) {
      EXPECT_EQ(index->enclosing_symbol(line), name) << "line " << line;
    }
  }
}

} // namespace
} // namespace varnel::symbols
