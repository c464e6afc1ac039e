/*
 * Tests the symbol walk and the node helpers on a hand-built FakeTree, whose FakeNode handles read
 * attributes by index, without a parser. A small rule table maps kinds beginning "def " and "sym
 * ", and the kind "mark", onto scopes, plain symbols and marked lines. walk_symbols runs that
 * table through a ChildListCursor and fills a SymbolIndex and a WalkState. The checks cover the
 * rows, marked lines and open scopes left behind, a million-level tree, text taken from byte
 * ranges, and block labels.
 */
#include "symbols/symbol_walk.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "symbols/node_ops.hpp"
#include "symbols/symbol_test_helpers.hpp"

namespace varnel::symbols {
namespace {

using testing_support::plain;
using testing_support::scope;
using enum SymbolCategory;

// A hand-built tree standing in for a second node source.
struct FakeTree {
  // One node's stored attributes: parent and children are indices into nodes, and name_child is
  // what child_by_field gives for the field "name".
  struct Data {
    std::string kind;
    std::optional<std::size_t> parent;
    std::vector<std::size_t> children;
    std::uint32_t start_byte = 0;
    std::uint32_t end_byte = 0;
    std::uint32_t start_row = 0;
    std::uint32_t end_row = 0;
    std::optional<std::size_t> name_child;
  };
  std::vector<Data> nodes;

  // Appends a node with byte range 0-0, lists it last among its parent's children and returns its
  // index; parent must already index into nodes. Nodes are referred to by index because push_back
  // can move the stored elements.
  std::size_t add(std::string kind, std::optional<std::size_t> parent, std::uint32_t start_row = 0,
                  std::uint32_t end_row = 0) {
    nodes.push_back(Data{std::move(kind), parent, {}, 0, 0, start_row, end_row, std::nullopt});
    if (parent) {
      nodes[*parent].children.push_back(nodes.size() - 1);
    }
    return nodes.size() - 1;
  }
};

// Every node answers named and error-free, and "name" is the only field that can yield a child.
class FakeNode {
public:
  FakeNode(const FakeTree &tree, std::size_t id) : tree_(&tree), id_(id) {}
  std::string_view kind() const { return data().kind; }
  bool is_named() const { return true; }
  bool has_error() const { return false; }
  std::uint32_t start_byte() const { return data().start_byte; }
  std::uint32_t end_byte() const { return data().end_byte; }
  std::uint32_t start_row() const { return data().start_row; }
  std::uint32_t end_row() const { return data().end_row; }
  std::optional<FakeNode> parent() const {
    return data().parent ? std::optional<FakeNode>(FakeNode(*tree_, *data().parent)) : std::nullopt;
  }
  std::optional<FakeNode> child_by_field(std::string_view field) const {
    if (field == "name" && data().name_child) {
      return FakeNode(*tree_, *data().name_child);
    }
    return std::nullopt;
  }
  void append_children(std::vector<FakeNode> &out) const {
    for (const std::size_t child : data().children) {
      out.emplace_back(*tree_, child);
    }
  }

private:
  const FakeTree::Data &data() const { return tree_->nodes[id_]; }
  const FakeTree *tree_;
  std::size_t id_;
};

static_assert(SyntaxNode<FakeNode>);

// "def NAME" opens a scope, "sym NAME" is a plain symbol, "mark" marks its lines.
RuleOutcome match_fake_rule(const FakeNode &node, std::string_view) {
  // The name is the kind past its four-character prefix, so "def a" opens a Callable scope named
  // "a"; kinds such as "root" or "wrapper" yield no symbol.
  const std::string_view kind = node.kind();
  if (kind.starts_with("def ")) {
    return scoped_definition(kind.substr(4), node_line_span(node), Callable);
  }
  if (kind.starts_with("sym ")) {
    return plain_symbol(kind.substr(4), node_line_span(node), Statement);
  }
  if (kind == "mark") {
    return mark_lines(node_line_span(node));
  }
  return no_symbol();
}

constexpr RuleTable<FakeNode> fake_rules{".", match_fake_rule};

TEST(WalkSymbols, PreOrderWithScopesPoppedAfterTheirSubtree) {
  FakeTree tree;
  const auto root = tree.add("root", std::nullopt, 0, 9);
  const auto a = tree.add("def a", root, 0, 5);
  const auto b = tree.add("def b", a, 1, 2);
  tree.add("def c", b, 2, 2);
  tree.add("sym s", a, 3, 3);
  tree.add("mark", a, 4, 5);
  tree.add("def d", a, 5, 5);
  tree.add("def e", root, 7, 8);

  SymbolIndex index;
  index.separator = ".";
  WalkState state;
  open_scope(index, state, "outer");
  ChildListCursor<FakeNode> cursor(FakeNode(tree, root));
  walk_symbols(cursor, "", fake_rules, state, index);

  const std::vector<testing_support::SymbolRow> expected = {
      scope("outer.a", 1, 6, Callable),     scope("outer.a.b", 2, 3, Callable),
      scope("outer.a.b.c", 3, 3, Callable), plain("s", 4, 4, Statement),
      scope("outer.a.d", 6, 6, Callable),   scope("outer.e", 8, 9, Callable),
  };
  EXPECT_EQ(testing_support::symbol_rows(index), expected);
  EXPECT_EQ(testing_support::marked_line_numbers(index), (std::set<std::size_t>{5, 6}));
  EXPECT_EQ(state.open_scopes, std::vector<std::size_t>{0});
}

// The million wrappers match no rule, so leaf's nearest scope is top, and nodes_visited counts
// top, the wrappers and leaf: depth + 2. A walk that recursed once per level would run out of call
// stack here.
TEST(WalkSymbols, DeepTreeDoesNotExhaustTheStack) {
  constexpr std::size_t depth = 1'000'000;
  FakeTree tree;
  tree.nodes.reserve(depth + 2);
  std::size_t parent = tree.add("def top", std::nullopt);
  for (std::size_t i = 0; i < depth; ++i) {
    parent = tree.add("wrapper", parent);
  }
  tree.add("def leaf", parent);

  SymbolIndex index;
  index.separator = ".";
  WalkState state;
  ChildListCursor<FakeNode> cursor(FakeNode(tree, 0));
  walk_symbols(cursor, "", fake_rules, state, index);

  ASSERT_EQ(index.symbols.size(), 2u);
  EXPECT_EQ(index.qualified_name(index.symbols[1]), "top.leaf");
  EXPECT_TRUE(state.open_scopes.empty());
  EXPECT_EQ(state.nodes_visited, depth + 2);
}

TEST(NodeOps, TextSpansAndNames) {
  // Bytes 4-6 hold a lone continuation byte, which is not UTF-8.
  const std::string text = "fn\n f\x80x() {\n}\n";
  FakeTree tree;
  const auto definition = tree.add("function", std::nullopt, 0, 3);
  tree.nodes[definition].end_byte = static_cast<std::uint32_t>(text.size());
  const auto name = tree.add("name", definition, 1, 1);
  tree.nodes[name].start_byte = 4;
  tree.nodes[name].end_byte = 7;
  tree.nodes[definition].name_child = name;
  const FakeNode node(tree, definition);

  EXPECT_EQ(node_line_span(node), (LineSpan{1, 4}));
  EXPECT_EQ(node_text(FakeNode(tree, name), text), "");
  const auto named = named_definition(node, text);
  ASSERT_TRUE(named.has_value());
  EXPECT_EQ(named->name, "");
  EXPECT_EQ(named->span, (LineSpan{1, 4}));
  EXPECT_EQ(named_definition(FakeNode(tree, name), text), std::nullopt);
}

// Bytes 2-50 run past the five-byte text, and that gives empty text rather than the tail that
// exists.
TEST(NodeOps, OutOfRangeBytesGiveEmptyText) {
  FakeTree tree;
  const auto node = tree.add("x", std::nullopt);
  tree.nodes[node].start_byte = 2;
  tree.nodes[node].end_byte = 50;
  EXPECT_EQ(node_text(FakeNode(tree, node), "short"), "");
}

struct LabelCase {
  std::string_view text;
  std::string_view label;
};

// A label keeps only the first line, trims spaces, tabs, CR and U+3000, and cuts at 40 characters
// with an ellipsis. The limit counts code points: é plus 39 digits is 40 characters in 41 bytes
// and stays whole, while three more letters force the cut.
TEST(BlockLabel, FirstLineTrimmedAndCut) {
  const std::vector<LabelCase> cases = {
      {"if DEBUG:\n    run()\n", "if DEBUG:"},
      {"   indented\t \r\nrest", "indented"},
      {"ends with crlf\r\n", "ends with crlf"},
      {"", ""},
      {" \t \n x", ""},
      {"\u3000wide space\u3000", "wide space"},
      {"0123456789012345678901234567890123456789", "0123456789012345678901234567890123456789"},
      {"01234567890123456789012345678901234567890",
       "0123456789012345678901234567890123456789\u2026"},
      {"\u00e9123456789012345678901234567890123456789xyz",
       "\u00e9123456789012345678901234567890123456789\u2026"},
      {"\u00e9123456789012345678901234567890123456789",
       "\u00e9123456789012345678901234567890123456789"},
  };
  for (const LabelCase &c : cases) {
    EXPECT_EQ(label_from_text(c.text), c.label) << c.text;
  }
}

} // namespace
} // namespace varnel::symbols
