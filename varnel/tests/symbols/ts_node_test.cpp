#include "symbols/ts_node.hpp"

#include <gtest/gtest.h>

#include <tree_sitter/api.h>

#include <cstdint>
#include <memory>
#include <string>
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

// The listing cursor reads the runtime's tree directly; these texts reach hidden nodes, aliased
// nodes, extras (comments between any two tokens), syntax errors and missing nodes in every
// grammar, where it must see exactly what tree-sitter's own cursor sees.
TEST(TsListCursor, VisitsWhatTreeSittersOwnCursorVisits) {
  const std::vector<GrammarCase> cases = {
      {"C++", tree_sitter_cpp,
       "// lead\nnamespace a { /* x */ class B : public C<int> { int f() const { return x->y; } };\n"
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
  for (const GrammarCase &c : cases) {
    SCOPED_TRACE(c.label);
    std::unique_ptr<TSParser, void (*)(TSParser *)> parser(ts_parser_new(), ts_parser_delete);
    ASSERT_TRUE(ts_parser_set_language(parser.get(), c.grammar()));
    std::unique_ptr<TSTree, void (*)(TSTree *)> tree(
        ts_parser_parse_string(parser.get(), nullptr, c.text.data(),
                               static_cast<std::uint32_t>(c.text.size())),
        ts_tree_delete);
    ASSERT_NE(tree, nullptr);
    expect_same_walk(ts_tree_root_node(tree.get()));
  }
}

} // namespace
} // namespace varnel::symbols
