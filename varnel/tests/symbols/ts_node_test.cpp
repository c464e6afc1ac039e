#include "symbols/ts_node.hpp"

#include <gtest/gtest.h>

#include <tree_sitter/api.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "symbols/grammars.hpp"

namespace varnel::symbols {
namespace {

struct GrammarCase {
  const char *label;
  const TSLanguage *(*grammar)();
  std::string text;
};

// Shows everything a rule can ask of a node, so that two walks can be compared step by step.
std::string describe(TsNode node) {
  return std::string(node.kind()) + (node.is_named() ? " named" : "") +
         (node.has_error() ? " error" : "") + " " + std::to_string(node.start_byte()) + "-" +
         std::to_string(node.end_byte()) + " rows " + std::to_string(node.start_row()) + "-" +
         std::to_string(node.end_row());
}

// Walks the whole tree with both cursors, making the same moves, and lists what each one saw.
void expect_same_walk(TSNode root) {
  TsCursor reference(root);
  TsListCursor listing(root);
  std::size_t steps = 0;
  for (;;) {
    ASSERT_EQ(describe(listing.node()), describe(reference.node())) << "step " << steps;
    ++steps;
    const bool down = reference.goto_first_child();
    ASSERT_EQ(listing.goto_first_child(), down) << "step " << steps;
    if (down) {
      continue;
    }
    bool moved = false;
    for (;;) {
      const bool next = reference.goto_next_sibling();
      ASSERT_EQ(listing.goto_next_sibling(), next) << "step " << steps;
      if (next) {
        moved = true;
        break;
      }
      const bool up = reference.goto_parent();
      ASSERT_EQ(listing.goto_parent(), up) << "step " << steps;
      if (!up) {
        break;
      }
    }
    if (!moved) {
      break;
    }
  }
  EXPECT_GT(steps, 1u);
}

// Texts that reach hidden nodes, aliased nodes, extras (comments between any two tokens), syntax
// errors and missing nodes in every grammar.
const std::vector<GrammarCase> &grammar_cases() {
  static const std::vector<GrammarCase> cases = {
      {"C++", tree_sitter_cpp,
       "// lead\nnamespace a { /* x */ class B : public C<int> { int f() const { return x->y; } "
       "};\n"
       "template <typename T> auto g(T t) -> decltype(t) { return [=]() { return t; }(); }\n"
       "#define M(x) ((x) + 1)\nint broken( { ; } }\n"},
      {"Python", tree_sitter_python,
       "@decorator\nclass A(B):\n    def f(self, *a, **k) -> int:\n        return [x for x in a]  "
       "# c\n\nasync def g():\n    await h()\ndef broken(:\n"},
      {"JavaScript", tree_sitter_javascript,
       "class A extends B { #p = 1; static m() { return `t ${x}`; } }\nconst f = async (a) => "
       "{ /* c */ };\nexport default function* g() { yield 1 }\nlet broken = {;\n"},
      {"TypeScript", tree_sitter_typescript,
       "interface I<T> { m(a: T): void }\nenum E { A = 1 }\nabstract class C implements I<number> "
       "{ m(a: number) {} }\ntype U = A | B;\nfunction broken(: ) {}\n"},
      {"TSX", tree_sitter_tsx,
       "export const App = () => <div className=\"a\">{items.map(i => <Item key={i} />)}</div>;\n"},
      {"Rust", tree_sitter_rust,
       "mod m { pub struct S<'a> { x: &'a str } impl<'a> S<'a> { fn f(&self) -> usize { "
       "self.x.len() } } }\nmacro_rules! m { ($x:expr) => { $x }; }\nfn broken( {\n"},
      {"Bash", tree_sitter_bash,
       "f() { local x=\"$1\"; case $x in a) echo a ;; esac; }\ncat <<EOF\nbody $x\nEOF\n"
       "if [ -n \"$y\" ]; then g; fi\n"},
      {"PowerShell", tree_sitter_powershell,
       "function Get-X { param([int]$a) if ($a) { return $a } }\nclass C { [int] M() { return 1 "
       "} }\n"},
      {"YAML", tree_sitter_yaml,
       "a: &anchor\n  - b: 1\n    c: [1, 2, {d: e}]\n  - *anchor\n# c\n? complex\n: value\n"
       "s: |\n  block\n"},
  };
  return cases;
}

using TreePointer = std::unique_ptr<TSTree, void (*)(TSTree *)>;

TreePointer parse(const GrammarCase &c) {
  std::unique_ptr<TSParser, void (*)(TSParser *)> parser(ts_parser_new(), ts_parser_delete);
  if (!ts_parser_set_language(parser.get(), c.grammar())) {
    return TreePointer(nullptr, ts_tree_delete);
  }
  return TreePointer(ts_parser_parse_string(parser.get(), nullptr, c.text.data(),
                                            static_cast<std::uint32_t>(c.text.size())),
                     ts_tree_delete);
}

// The listing cursor reads the runtime's tree directly; it must see exactly what tree-sitter's own
// cursor sees.
TEST(TsListCursor, VisitsWhatTreeSittersOwnCursorVisits) {
  for (const GrammarCase &c : grammar_cases()) {
    SCOPED_TRACE(c.label);
    const TreePointer tree = parse(c);
    ASSERT_NE(tree, nullptr);
    expect_same_walk(ts_tree_root_node(tree.get()));
  }
}

// Describes what a rule learns from a node found from `node` under each of the grammar's fields,
// and from that node's own children under each field: their parent and their ancestors' kinds.
std::string describe_found(const TsNode &node, const TSLanguage *grammar,
                           const std::vector<std::string_view> &kinds) {
  std::string seen;
  const auto describe_links = [&](const TsNode &found) {
    seen += describe(found);
    const std::optional<TsNode> parent = found.parent();
    seen += " parent " + (parent ? describe(*parent) : std::string("none"));
    for (const std::string_view kind : kinds) {
      seen += found.has_ancestor_of_kind(kind) ? " +" : " -";
    }
    seen += "\n";
  };
  const std::uint32_t fields = ts_language_field_count(grammar);
  for (TSFieldId field = 1; field <= fields; ++field) {
    const std::string_view name = ts_language_field_name_for_id(grammar, field);
    const std::optional<TsNode> found = node.child_by_field(name);
    if (!found) {
      continue;
    }
    seen += std::string(name) + ": ";
    describe_links(*found);
    for (TSFieldId inner = 1; inner <= fields; ++inner) {
      if (const auto below = found->child_by_field(ts_language_field_name_for_id(grammar, inner))) {
        seen += "  ";
        describe_links(*below);
      }
    }
  }
  return seen;
}

// Nodes found from a node of the cursor's path share the path's kept answers, but not its
// ancestry: what they tell must be what the same nodes tell without any cursor.
TEST(TsListCursor, NodesFoundFromThePathAnswerAsNodesWithoutIt) {
  for (const GrammarCase &c : grammar_cases()) {
    SCOPED_TRACE(c.label);
    const TreePointer tree = parse(c);
    ASSERT_NE(tree, nullptr);
    const TSNode root = ts_tree_root_node(tree.get());
    const TSLanguage *grammar = ts_tree_language(tree.get());
    // The root's kind is every node's ancestor; the others only some nodes'.
    const std::vector<std::string_view> kinds = {ts_node_type(root), "compound_statement",
                                                 "class_definition", "block", "function_item"};
    TsListCursor listing(root);
    TSTreeCursor plain = ts_tree_cursor_new(root);
    std::size_t compared = 0;
    for (bool more = true; more;) {
      const TsNode standalone(ts_tree_cursor_current_node(&plain));
      ASSERT_EQ(describe_found(listing.node(), grammar, kinds),
                describe_found(standalone, grammar, kinds))
          << describe(standalone);
      ++compared;
      if (ts_tree_cursor_goto_first_child(&plain)) {
        ASSERT_TRUE(listing.goto_first_child());
        continue;
      }
      while (!ts_tree_cursor_goto_next_sibling(&plain)) {
        if (!ts_tree_cursor_goto_parent(&plain)) {
          more = false;
          break;
        }
        ASSERT_TRUE(listing.goto_parent());
      }
      if (more) {
        ASSERT_TRUE(listing.goto_next_sibling());
      }
    }
    ts_tree_cursor_delete(&plain);
    EXPECT_GT(compared, 10u);
  }
}
} // namespace
} // namespace varnel::symbols
