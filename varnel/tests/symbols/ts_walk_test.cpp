#include "symbols/ts_walk.hpp"

#include <gtest/gtest.h>

#include <tree_sitter/api.h>
#include <tree_walk.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "symbols/grammars.hpp"
#include "symbols/symbol_rules.hpp"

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

// Runs `check` on the tree of each grammar case, naming the case in failures.
void for_each_case_tree(const std::function<void(const GrammarCase &, TSNode)> &check) {
  for (const GrammarCase &c : grammar_cases()) {
    SCOPED_TRACE(c.label);
    const TreePointer tree = parse(c);
    ASSERT_NE(tree, nullptr);
    check(c, ts_tree_root_node(tree.get()));
  }
}

// Runs the tree walk with `enter` as a C++ function; `leave` records "leave" in `events`.
struct WalkProbe {
  std::function<VarnelTsWalkStep(const VarnelTsWalk &, TSNode, TSSymbol)> enter;
  std::vector<std::string> *events = nullptr;
};

std::uint64_t run_walk(TSNode root, VarnelTsWalk walk, WalkProbe &probe) {
  walk.payload = &probe;
  walk.enter = [](VarnelTsWalk *self, TSNode node, TSSymbol type) {
    return static_cast<WalkProbe *>(self->payload)->enter(*self, node, type);
  };
  walk.leave = [](VarnelTsWalk *self) {
    static_cast<WalkProbe *>(self->payload)->events->push_back("leave");
  };
  varnel_ts_walk(root, &walk);
  return walk.nodes_kept;
}

// Lists, in pre-order, every node tree-sitter's own cursor visits that `keep` keeps, with its
// depth, and "leave" after the subtree of each node kept; a node `keep` refuses is left out with
// its subtree.
std::vector<std::string> cursor_events(TSNode root,
                                       const std::function<bool(TSNode)> &keep = nullptr) {
  std::vector<std::string> events;
  TSTreeCursor cursor = ts_tree_cursor_new(root);
  std::uint32_t depth = 0;
  for (;;) {
    const TSNode node = ts_tree_cursor_current_node(&cursor);
    const bool kept = !keep || keep(node);
    if (kept) {
      events.push_back(describe(TsNode(node)) + " at " + std::to_string(depth));
    }
    if (kept && ts_tree_cursor_goto_first_child(&cursor)) {
      ++depth;
      continue;
    }
    if (kept) {
      events.push_back("leave");
    }
    for (;;) {
      if (depth == 0) {
        ts_tree_cursor_delete(&cursor);
        return events;
      }
      if (ts_tree_cursor_goto_next_sibling(&cursor)) {
        break;
      }
      ts_tree_cursor_goto_parent(&cursor);
      --depth;
      events.push_back("leave");
    }
  }
}

// Runs the tree walk asking to leave every node it hands on, and lists what it saw as
// `cursor_events` does.
std::vector<std::string> walk_events(TSNode root, VarnelTsWalk walk) {
  std::vector<std::string> events;
  WalkProbe probe;
  probe.events = &events;
  probe.enter = [&](const VarnelTsWalk &self, TSNode node, TSSymbol) {
    events.push_back(describe(TsNode(node)) + " at " + std::to_string(self.depth));
    return VARNEL_TS_WALK_ON_AND_LEAVE;
  };
  run_walk(root, walk, probe);
  return events;
}

// The walk reads the runtime's tree directly; it must see exactly what tree-sitter's own cursor
// sees, in the same order, at the same depths, leaving each node once its subtree is done.
TEST(TsWalk, VisitsWhatTreeSittersOwnCursorVisits) {
  for_each_case_tree([](const GrammarCase &, TSNode root) {
    const std::vector<std::string> expected = cursor_events(root);
    EXPECT_GT(expected.size(), 20u);
    EXPECT_EQ(walk_events(root, VarnelTsWalk{}), expected);
  });
}

// Leaving out a subtree that holds no trigger byte leaves out just what leaving out each such
// visible node, as the cursor meets it, would; in a tree with errors, a node with an error of its
// own is kept whatever it holds.
TEST(TsWalk, LeavesOutTheSubtreesThatHoldNoTriggerByte) {
  for (const std::string_view set : {"/{=#;", "(", "x", "~"}) {
    std::array<bool, 256> triggers{};
    for (const char byte : set) {
      triggers[static_cast<unsigned char>(byte)] = true;
    }
    SCOPED_TRACE("triggers " + std::string(set));
    for_each_case_tree([&](const GrammarCase &c, TSNode root) {
      const bool tree_has_errors = ts_node_has_error(root);
      const auto holds_trigger = [&](TSNode node) {
        if (tree_has_errors && ts_node_has_error(node)) {
          return true;
        }
        const std::uint32_t end = std::min<std::uint32_t>(
            ts_node_end_byte(node), static_cast<std::uint32_t>(c.text.size()));
        for (std::uint32_t at = ts_node_start_byte(node); at < end; ++at) {
          if (triggers[static_cast<unsigned char>(c.text[at])]) {
            return true;
          }
        }
        return false;
      };
      VarnelTsWalk walk{};
      walk.trigger_bytes = triggers.data();
      walk.text = c.text.data();
      walk.text_length = static_cast<std::uint32_t>(c.text.size());
      EXPECT_EQ(walk_events(root, walk), cursor_events(root, holds_trigger));
    });
  }
}

// A node of a type that is not handed on is still walked through and counted, so that the nodes
// below it are handed on at their own depths.
TEST(TsWalk, HandsOnOnlyTheNodesOfHandedTypes) {
  for_each_case_tree([](const GrammarCase &, TSNode root) {
    const TSLanguage *grammar = ts_node_language(root);
    // The types whose names have an even length are handed on, and so is the error type, which
    // lies past the table.
    std::vector<std::uint8_t> types(ts_language_symbol_count(grammar));
    for (TSSymbol type = 0; type < types.size(); ++type) {
      types[type] = std::string_view(ts_language_symbol_name(grammar, type)).size() % 2 == 0;
    }
    std::vector<std::string> expected;
    std::size_t nodes = 0;
    for (std::string event : cursor_events(root)) {
      if (event == "leave") {
        continue;
      }
      ++nodes;
      const std::string_view kind = event.substr(0, event.find(' '));
      if (kind.size() % 2 == 0 || kind == "ERROR") {
        expected.push_back(event);
      }
    }
    std::vector<std::string> seen;
    WalkProbe probe;
    probe.enter = [&](const VarnelTsWalk &self, TSNode node, TSSymbol type) {
      // The type handed with the node is the number whose name the node has.
      if (type < types.size()) {
        EXPECT_STREQ(ts_language_symbol_name(grammar, type), ts_node_type(node));
      }
      seen.push_back(describe(TsNode(node)) + " at " + std::to_string(self.depth));
      return VARNEL_TS_WALK_ON;
    };
    VarnelTsWalk walk{};
    walk.handed_types = types.data();
    walk.type_count = static_cast<std::uint32_t>(types.size());
    EXPECT_EQ(run_walk(root, walk, probe), nodes);
    EXPECT_EQ(seen, expected);
    EXPECT_GT(seen.size(), 0u);
    EXPECT_LT(seen.size(), nodes);
  });
}

// Once `enter` stops the walk, neither `enter` nor `leave` is called again.
TEST(TsWalk, StopsWhenAskedTo) {
  const TreePointer tree = parse(grammar_cases().front());
  ASSERT_NE(tree, nullptr);
  const TSNode root = ts_tree_root_node(tree.get());
  const std::vector<std::string> all = walk_events(root, VarnelTsWalk{});
  std::vector<std::string> events;
  WalkProbe probe;
  probe.events = &events;
  probe.enter = [&](const VarnelTsWalk &self, TSNode node, TSSymbol) {
    events.push_back(describe(TsNode(node)) + " at " + std::to_string(self.depth));
    return events.size() == 12 ? VARNEL_TS_WALK_STOP : VARNEL_TS_WALK_ON_AND_LEAVE;
  };
  run_walk(root, VarnelTsWalk{}, probe);
  ASSERT_EQ(events.size(), 12u);
  EXPECT_TRUE(std::equal(events.begin(), events.end(), all.begin()));
}

// Nodes handed on by the walk know their ancestors; nodes found from them (a child under a field,
// a parent) share the path's kept answers, but not its ancestry: what each tells must be what the
// same node tells without any path.
TEST(TsWalk, NodesOnThePathAnswerAsNodesWithoutIt) {
  for_each_case_tree([](const GrammarCase &, TSNode root) {
    const TSLanguage *grammar = ts_node_language(root);
    // The root's kind is every node's ancestor; the others only some nodes'.
    const std::vector<std::string_view> kinds = {ts_node_type(root), "compound_statement",
                                                 "class_definition", "block", "function_item"};
    TsPath path;
    std::size_t compared = 0;
    WalkProbe probe;
    probe.enter = [&](const VarnelTsWalk &self, TSNode node, TSSymbol) {
      path.ancestors = self.ancestors;
      path.has_memo_kind = self.ancestor_notes;
      path.depth = self.depth;
      const TsNode on_path(node, path, self.depth);
      EXPECT_EQ(describe_found(on_path, grammar, kinds),
                describe_found(TsNode(node), grammar, kinds))
          << describe(TsNode(node));
      for (const std::string_view kind : kinds) {
        EXPECT_EQ(on_path.has_ancestor_of_kind(kind), TsNode(node).has_ancestor_of_kind(kind))
            << describe(TsNode(node)) << " " << kind;
      }
      ++compared;
      return VARNEL_TS_WALK_ON;
    };
    run_walk(root, VarnelTsWalk{}, probe);
    EXPECT_GT(compared, 10u);
  });
}

// A matcher that throws stops the walk, and what it threw comes out of the walk once the walk's
// memory is given back.
TEST(TsWalk, PassesOnWhatAMatcherThrows) {
  const GrammarCase &c = grammar_cases().front();
  const TreePointer tree = parse(c);
  ASSERT_NE(tree, nullptr);
  const RuleTable<TsNode> throwing{"::", [](const TsNode &node, std::string_view) -> RuleOutcome {
                                     if (node.kind() == "class_specifier") {
                                       throw std::runtime_error("matcher failed");
                                     }
                                     return no_symbol();
                                   }};
  SymbolIndexWork work;
  EXPECT_THROW(walk_tree_sitter_tree(ts_tree_root_node(tree.get()), c.text, throwing, work),
               std::runtime_error);
}

} // namespace
} // namespace varnel::symbols
