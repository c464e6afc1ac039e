/*
 * Tests read_cmake, which turns CMake text into a flat CmakeTree. The tree is a vector of nodes
 * with node 0 as the source_file root, and children are reached through cmake_children. Each node
 * has a kind, a named flag, byte and row spans, a parent and a child count. Helpers render named
 * nodes as S-expressions, collect nodes of one kind in pre-order and check structural rules. The
 * tests cover well-formed shapes, spans, comments, arguments, malformed input flagged by
 * has_error, and deep or random input that must still give a sound tree.
 */
#include "symbols/cmake_reader.hpp"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace varnel::symbols {
namespace {

// Renders the named nodes as an S-expression, the way tree-sitter prints its trees; a node where an
// error starts (flagged, with no flagged child) is marked with "!".
std::string outline(const CmakeTree &tree, std::size_t id = 0) {
  const CmakeNode &node = tree.nodes[id];
  std::string out = "(" + std::string(node.kind);
  // error_below turns true when any child is flagged, so "!" lands only on the deepest flagged
  // node. For "f(a b\n" that is normal_command, since its argument_list is not flagged. ERROR
  // nodes are never marked, because their kind already says so.
  bool error_below = false;
  for (const std::size_t child : cmake_children(tree, id)) {
    error_below = error_below || tree.nodes[child].has_error;
  }
  if (node.kind != "ERROR" && node.has_error && !error_below) {
    out += "!";
  }
  // Only named children are printed, so anonymous tokens such as parentheses stay out of the
  // outline even though cmake_children lists them.
  for (const std::size_t child : cmake_children(tree, id)) {
    if (tree.nodes[child].named) {
      out += " " + outline(tree, child);
    }
  }
  return out + ")";
}

// Returns the ids of the nodes of `kind`, in pre-order.
std::vector<std::size_t> nodes_of_kind(const CmakeTree &tree, std::string_view kind) {
  std::vector<std::size_t> found;
  // Uses an explicit stack rather than recursion, so walking the 50000-level tree below does not
  // grow the call stack.
  std::vector<std::size_t> pending{0};
  while (!pending.empty()) {
    const std::size_t id = pending.back();
    pending.pop_back();
    if (tree.nodes[id].kind == kind) {
      found.push_back(id);
    }
    const auto children = cmake_children(tree, id);
    // Children are pushed in reverse so that the first child is popped next, which gives document
    // pre-order.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
      pending.push_back(*it);
    }
  }
  return found;
}

std::string_view text_of(const CmakeTree &tree, std::size_t id, std::string_view text) {
  const CmakeNode &node = tree.nodes[id];
  // end_byte is exclusive, so the length is end_byte minus start_byte.
  return text.substr(node.start_byte, node.end_byte - node.start_byte);
}

// Checks what every consumer relies on: offsets inside the text, rows matching the offsets,
// children inside their parent, in order and pointing back at it, error flags reaching the root.
void expect_consistent(const CmakeTree &tree, std::string_view text) {
  ASSERT_FALSE(tree.nodes.empty());
  EXPECT_EQ(tree.nodes[0].kind, "source_file");
  EXPECT_EQ(tree.nodes[0].parent, no_cmake_node);
  // Every node but the root has exactly one parent, so the child counts must add up to one less
  // than the node count. This catches nodes left out of every parent or listed under two.
  std::size_t child_total = 0;
  for (std::size_t id = 0; id < tree.nodes.size(); ++id) {
    const CmakeNode &node = tree.nodes[id];
    ASSERT_LE(node.start_byte, node.end_byte) << node.kind;
    ASSERT_LE(node.end_byte, text.size()) << node.kind;
    // Rows are zero-based and equal the number of line feeds before the byte. A node starting
    // right after the first line feed is therefore on row 1, and an end_byte just past a line feed
    // counts that feed.
    const auto rows_before = [&](std::size_t byte) {
      return static_cast<std::size_t>(std::count(text.begin(), text.begin() + byte, '\n'));
    };
    EXPECT_EQ(node.start_row, rows_before(node.start_byte)) << node.kind;
    EXPECT_EQ(node.end_row, rows_before(node.end_byte)) << node.kind;
    // Starting from the parent's start makes the first child begin no earlier than its parent and
    // each later sibling no earlier than the one before, so siblings never overlap.
    std::size_t previous_end = node.start_byte;
    for (const std::size_t child : cmake_children(tree, id)) {
      const CmakeNode &c = tree.nodes[child];
      EXPECT_EQ(c.parent, id);
      EXPECT_GE(c.start_byte, previous_end) << c.kind << " in " << node.kind;
      EXPECT_LE(c.end_byte, node.end_byte) << c.kind << " in " << node.kind;
      previous_end = c.end_byte;
      // A flagged child must have a flagged parent, which carries every error up to the root.
      if (c.has_error) {
        EXPECT_TRUE(node.has_error) << node.kind;
      }
    }
    child_total += node.child_count;
  }
  EXPECT_EQ(child_total, tree.nodes.size() - 1);
}

struct ShapeCase {
  std::string text;
  std::string expected;
};

TEST(CmakeReader, BuildsTheTreeOfWellFormedFiles) {
  // Command names match in any case (FUNCTION, EndFunction, Macro, ENDMACRO), and an end command
  // may repeat the name as an argument. A name that merely starts with a keyword, such as
  // functions or endfunctionality, is a normal command. Nested parentheses add no argument_list:
  // (A AND B) OR (C) gives five arguments. Comments can sit between commands, inside bodies and
  // inside argument lists.
  const std::vector<ShapeCase> cases = {
      {"", "(source_file)"},
      {"\n  \n", "(source_file)"},
      {"project(demo)\n", "(source_file (normal_command (identifier) (argument_list (argument))))"},
      {"enable_testing()", "(source_file (normal_command (identifier)))"},
      // CMake skips a UTF-8 byte-order mark at the start of a file.
      {"\xEF\xBB\xBF"
       "function(f)\nendfunction()\n",
       "(source_file (function_def (function_command (identifier) (argument_list (argument)))"
       " (endfunction_command (identifier))))"},
      {"set (x 1)\nmessage(\"hi\")\n",
       "(source_file (normal_command (identifier) (argument_list (argument) (argument)))"
       " (normal_command (identifier) (argument_list (argument))))"},
      {"function(my_fn a)\n  message(x)\nendfunction()\n",
       "(source_file (function_def (function_command (identifier) (argument_list (argument)"
       " (argument))) (body (normal_command (identifier) (argument_list (argument))))"
       " (endfunction_command (identifier))))"},
      {"FUNCTION(f)\nEndFunction(f)\n",
       "(source_file (function_def (function_command (identifier) (argument_list (argument)))"
       " (endfunction_command (identifier) (argument_list (argument)))))"},
      {"Macro(m)\n  add(x)\nENDMACRO()\n",
       "(source_file (macro_def (macro_command (identifier) (argument_list (argument)))"
       " (body (normal_command (identifier) (argument_list (argument))))"
       " (endmacro_command (identifier))))"},
      {"if(A)\n a()\nelseif(B)\nelse()\n c()\nendif()\n",
       "(source_file (if_condition (if_command (identifier) (argument_list (argument)))"
       " (body (normal_command (identifier))) (elseif_command (identifier) (argument_list"
       " (argument))) (else_command (identifier)) (body (normal_command (identifier)))"
       " (endif_command (identifier))))"},
      {"foreach(i a b)\n x()\nendforeach()\nwhile(c)\nendwhile()\nblock()\n y()\nendblock()\n",
       "(source_file (foreach_loop (foreach_command (identifier) (argument_list (argument)"
       " (argument) (argument))) (body (normal_command (identifier)))"
       " (endforeach_command (identifier))) (while_loop (while_command (identifier)"
       " (argument_list (argument))) (endwhile_command (identifier))) (block_def"
       " (block_command (identifier)) (body (normal_command (identifier)))"
       " (endblock_command (identifier))))"},
      {"function(outer)\n  if(x)\n    function(inner)\n    endfunction()\n  endif()\n"
       "endfunction()\n",
       "(source_file (function_def (function_command (identifier) (argument_list (argument)))"
       " (body (if_condition (if_command (identifier) (argument_list (argument))) (body"
       " (function_def (function_command (identifier) (argument_list (argument)))"
       " (endfunction_command (identifier)))) (endif_command (identifier))))"
       " (endfunction_command (identifier))))"},
      {"# top\nfunction(f) # after\n  #[[ inside ]]\nendfunction()\n",
       "(source_file (line_comment) (function_def (function_command (identifier) (argument_list"
       " (argument))) (body (line_comment) (bracket_comment)) (endfunction_command"
       " (identifier))))"},
      {"set(x # why\n  1 #[=[ note ]=] 2)\n",
       "(source_file (normal_command (identifier) (argument_list (argument) (line_comment)"
       " (argument) (bracket_comment) (argument))))"},
      {"if((A AND B) OR (C))\nendif()\n",
       "(source_file (if_condition (if_command (identifier) (argument_list (argument)"
       " (argument) (argument) (argument) (argument))) (endif_command (identifier))))"},
      {"#[[ a\nmulti-line ]] # comment\n", "(source_file (bracket_comment) (line_comment))"},
      {"functions(x)\nendfunctionality()\n",
       "(source_file (normal_command (identifier) (argument_list (argument)))"
       " (normal_command (identifier)))"},
  };
  for (const ShapeCase &c : cases) {
    const CmakeTree tree = read_cmake(c.text);
    EXPECT_EQ(outline(tree), c.expected) << c.text;
    // Every case here is well-formed, so the root must carry no error flag.
    EXPECT_FALSE(tree.nodes[0].has_error) << c.text;
    expect_consistent(tree, c.text);
  }
}

TEST(CmakeReader, KeepsParenthesesAsAnonymousTokens) {
  // Both the command's pair and the inner pair come out as unnamed "(" and ")" tokens, which is
  // why outline never shows them. The nested pair does not start a new argument_list.
  const std::string text = "f(a (b))\n";
  const CmakeTree tree = read_cmake(text);
  std::vector<std::pair<std::string_view, bool>> kinds;
  for (const std::size_t id : nodes_of_kind(tree, "(")) {
    kinds.emplace_back(text_of(tree, id, text), tree.nodes[id].named);
  }
  for (const std::size_t id : nodes_of_kind(tree, ")")) {
    kinds.emplace_back(text_of(tree, id, text), tree.nodes[id].named);
  }
  const std::vector<std::pair<std::string_view, bool>> expected = {
      {"(", false}, {"(", false}, {")", false}, {")", false}};
  EXPECT_EQ(kinds, expected);
}

struct SpanCase {
  std::string_view kind;
  std::size_t occurrence;
  std::string_view text;
  std::size_t start_row;
  std::size_t end_row;
};

TEST(CmakeReader, SpansRunFromTheNameToTheClosingParenthesis) {
  const std::string text = "# lead\n"                 // row 0
                           "  function(build_all a\n" // row 1
                           "           b)\n"          // row 2
                           "    set(x 1)  # why\n"    // row 3
                           "  endfunction()  \n"      // row 4
                           "add(y)";                  // row 5, no line feed
  // A command's span starts at its name, not its indentation, and ends at its closing parenthesis,
  // leaving out trailing spaces. A body runs from its first element to its last, here the trailing
  // comment. The root spans the whole text and ends on row 5 although no line feed ends the text.
  const CmakeTree tree = read_cmake(text);
  const std::vector<SpanCase> cases = {
      {"line_comment", 0, "# lead", 0, 0},
      {"function_def", 0,
       "function(build_all a\n           b)\n    set(x 1)  # why\n  endfunction()", 1, 4},
      {"function_command", 0, "function(build_all a\n           b)", 1, 2},
      {"identifier", 0, "function", 1, 1},
      {"argument_list", 0, "build_all a\n           b", 1, 2},
      {"body", 0, "set(x 1)  # why", 3, 3},
      {"normal_command", 0, "set(x 1)", 3, 3},
      {"line_comment", 1, "# why", 3, 3},
      {"endfunction_command", 0, "endfunction()", 4, 4},
      {"normal_command", 1, "add(y)", 5, 5},
  };
  for (const SpanCase &c : cases) {
    const std::vector<std::size_t> ids = nodes_of_kind(tree, c.kind);
    ASSERT_LT(c.occurrence, ids.size()) << c.kind;
    const std::size_t id = ids[c.occurrence];
    EXPECT_EQ(text_of(tree, id, text), c.text) << c.kind;
    EXPECT_EQ(tree.nodes[id].start_row, c.start_row) << c.kind;
    EXPECT_EQ(tree.nodes[id].end_row, c.end_row) << c.kind;
  }
  EXPECT_EQ(tree.nodes[0].start_byte, 0u);
  EXPECT_EQ(tree.nodes[0].end_byte, text.size());
  EXPECT_EQ(tree.nodes[0].end_row, 5u);
  expect_consistent(tree, text);
}

TEST(CmakeReader, LineCommentsStopBeforeTheLineEnd) {
  // The carriage return of the CRLF end stays out of the first comment, a lone "#" is a one-byte
  // comment, and the last comment ends at the end of the text.
  const std::string text = "# one\r\n#\n# last";
  const CmakeTree tree = read_cmake(text);
  std::vector<std::string_view> comments;
  for (const std::size_t id : nodes_of_kind(tree, "line_comment")) {
    comments.push_back(text_of(tree, id, text));
  }
  EXPECT_EQ(comments, (std::vector<std::string_view>{"# one", "#", "# last"}));
  EXPECT_FALSE(tree.nodes[0].has_error);
}

struct ArgumentCase {
  std::string text;
  std::vector<std::string_view> arguments;
};

TEST(CmakeReader, ArgumentsSpanQuotesBracketsAndEscapes) {
  // A quoted argument runs to its closing quote, past escaped quotes, parentheses and an escaped
  // line feed. A bracket argument closes only at a closer with the same number of = signs, and
  // "[=x]" opens no bracket. Escaped spaces and semicolons stay inside an unquoted argument, and
  // an unquoted argument can run on into a quoted part, as in -DX="a b".
  const std::vector<ArgumentCase> cases = {
      {"f(\"a b\" c)", {"\"a b\"", "c"}},
      {"f(\"say \\\"hi\\\" (ok)\")", {"\"say \\\"hi\\\" (ok)\""}},
      {"f(\"line one\\\nline two\" x)", {"\"line one\\\nline two\"", "x"}},
      {"f([[a ) b]] c)", {"[[a ) b]]", "c"}},
      {"f([==[ ]] ]=] ]==] c)", {"[==[ ]] ]=] ]==]", "c"}},
      {"f([=x] y)", {"[=x]", "y"}},
      {"f(a\\ b\\;c d)", {"a\\ b\\;c", "d"}},
      {"f(-DX=\"a b\" y)", {"-DX=\"a b\"", "y"}},
      {"f(${A}/${B}$<C:D>)", {"${A}/${B}$<C:D>"}},
      {"f(a#b)\n)", {"a"}},
      {"F(\"\")", {"\"\""}},
  };
  for (const ArgumentCase &c : cases) {
    const CmakeTree tree = read_cmake(c.text);
    std::vector<std::string_view> arguments;
    for (const std::size_t id : nodes_of_kind(tree, "argument")) {
      arguments.push_back(text_of(tree, id, c.text));
    }
    EXPECT_EQ(arguments, c.arguments) << c.text;
    // No case is flagged. In f(a#b) followed by a line holding ), the comment ends at the line
    // feed and the ) on the next line closes the command.
    EXPECT_FALSE(tree.nodes[0].has_error) << c.text;
    expect_consistent(tree, c.text);
  }
}

TEST(CmakeReader, BracketCommentsMatchTheirLevel) {
  // "#[==[" closes only at "]==]", passing over "]]" and "]=]", so the first comment spans two
  // rows. "#[=" with no second "[" opens no bracket, so that line is an ordinary line comment.
  const std::string text = "#[==[ a ]] b ]=] c\n ]==] f(x)\n#[=[ x ]=]\n#[= not a bracket\n";
  const CmakeTree tree = read_cmake(text);
  EXPECT_EQ(outline(tree), "(source_file (bracket_comment) (normal_command (identifier)"
                           " (argument_list (argument))) (bracket_comment) (line_comment))");
  const std::vector<std::size_t> brackets = nodes_of_kind(tree, "bracket_comment");
  ASSERT_EQ(brackets.size(), 2u);
  EXPECT_EQ(text_of(tree, brackets[0], text), "#[==[ a ]] b ]=] c\n ]==]");
  EXPECT_EQ(tree.nodes[brackets[0]].end_row, 1u);
  EXPECT_EQ(text_of(tree, nodes_of_kind(tree, "line_comment")[0], text), "#[= not a bracket");
}

TEST(CmakeReader, FlagsMalformedTextAndStillBuildsATree) {
  // The root is flagged in every case, and a tree still comes back. Unclosed parentheses flag the
  // command, while an unclosed quote or bracket flags only the argument. An unclosed bracket
  // comment swallows the rest of the file. Text that fits no command, such as a stray ), a name
  // cut from its ( by a line feed, a quoted string or bytes outside CMake, becomes an ERROR node.
  // A second command on the same line is flagged.
  const std::vector<ShapeCase> cases = {
      // Unbalanced parentheses.
      {"f(a b\n", "(source_file (normal_command! (identifier) (argument_list (argument)"
                  " (argument))))"},
      {"f(a (b)\n", "(source_file (normal_command! (identifier) (argument_list (argument)"
                    " (argument))))"},
      {"f(a))\n", "(source_file (normal_command (identifier) (argument_list (argument)))"
                  " (ERROR))"},
      {"f\n(a)\n", "(source_file (ERROR) (ERROR))"},
      {"(", "(source_file (ERROR))"},
      // Unterminated quoted and bracket texts.
      {"f(\"abc)\n", "(source_file (normal_command (identifier) (argument_list (argument!))))"},
      {"f(\"abc\\", "(source_file (normal_command (identifier) (argument_list (argument!))))"},
      {"f(x\"abc)", "(source_file (normal_command (identifier) (argument_list (argument!))))"},
      {"f([=[ abc ]] )\n", "(source_file (normal_command (identifier) (argument_list"
                           " (argument!))))"},
      {"#[[ never closed\nf()\n", "(source_file (bracket_comment!))"},
      // Definitions and blocks without their end command, or ends without a start.
      {"function(f)\n  g()\n", "(source_file (function_def! (function_command (identifier)"
                               " (argument_list (argument))) (body (normal_command"
                               " (identifier)))))"},
      {"endfunction()\n", "(source_file (endfunction_command! (identifier)))"},
      {"else()\n", "(source_file (else_command! (identifier)))"},
      {"function(f)\n  if(x)\nendfunction()\ng()\n",
       "(source_file (function_def (function_command (identifier) (argument_list (argument)))"
       " (body (if_condition! (if_command (identifier) (argument_list (argument)))))"
       " (endfunction_command (identifier))) (normal_command (identifier)))"},
      {"macro(m)\nendfunction()\nendmacro()\n",
       "(source_file (macro_def (macro_command (identifier) (argument_list (argument)))"
       " (body (endfunction_command! (identifier))) (endmacro_command (identifier))))"},
      // Two commands on one line, and text CMake does not allow between commands.
      {"a() b()\n", "(source_file (normal_command (identifier)) (normal_command! (identifier)))"},
      {"a()\n\"x\"\n1abc()\n", "(source_file (normal_command (identifier)) (ERROR) (ERROR))"},
      {"a()\n\xff\xfe\n", "(source_file (normal_command (identifier)) (ERROR))"},
      {"#[[ c ]] text\n", "(source_file (bracket_comment) (ERROR))"},
      {"f(a#b)\n", "(source_file (normal_command! (identifier) (argument_list (argument)"
                   " (line_comment))))"},
  };
  for (const ShapeCase &c : cases) {
    const CmakeTree tree = read_cmake(c.text);
    // For "f(a#b)\n", nothing after the comment closes the command, so normal_command is flagged
    // there, unlike the well-formed case above.
    EXPECT_TRUE(tree.nodes[0].has_error) << c.text;
    EXPECT_EQ(outline(tree), c.expected) << c.text;
    expect_consistent(tree, c.text);
  }
}

TEST(CmakeReader, AnUnterminatedDefinitionEndsWithItsLastElement) {
  const std::string text = "function(f)\n  g()\n  # trailing\n\n\n";
  const CmakeTree tree = read_cmake(text);
  const std::size_t def = nodes_of_kind(tree, "function_def").at(0);
  EXPECT_TRUE(tree.nodes[def].has_error);
  // An unclosed definition ends at its last element, the trailing comment, and not at the blank
  // lines that follow. That is why its end_row is the comment's row, 2.
  EXPECT_EQ(text_of(tree, def, text), "function(f)\n  g()\n  # trailing");
  EXPECT_EQ(tree.nodes[def].end_row, 2u);
}

TEST(CmakeReader, FlagsOnlyTheBrokenPartOfTheTree) {
  // The unclosed quote inside bad( flags the function_def holding it and the root, but not ok(1)
  // before it.
  const std::string text = "ok(1)\nfunction(f)\n  bad(\"x)\n";
  const CmakeTree tree = read_cmake(text);
  EXPECT_TRUE(tree.nodes[0].has_error);
  EXPECT_FALSE(tree.nodes[nodes_of_kind(tree, "normal_command").at(0)].has_error);
  EXPECT_TRUE(tree.nodes[nodes_of_kind(tree, "function_def").at(0)].has_error);
}

TEST(CmakeReader, SurvivesDeepNestingAndArbitraryBytes) {
  // Fifty thousand if blocks nested inside one another, all closed, must come back unflagged, with
  // one if_condition per level.
  const std::size_t depth = 50000;
  std::string blocks;
  for (std::size_t i = 0; i < depth; ++i) {
    blocks += "if(x)\n";
  }
  for (std::size_t i = 0; i < depth; ++i) {
    blocks += "endif()\n";
  }
  const CmakeTree nested = read_cmake(blocks);
  EXPECT_FALSE(nested.nodes[0].has_error);
  EXPECT_EQ(nodes_of_kind(nested, "if_condition").size(), depth);

  const std::string parens = "f(" + std::string(depth, '(') + std::string(depth, ')') + ")";
  EXPECT_FALSE(read_cmake(parens).nodes[0].has_error);
  // Balanced parentheses nested 50000 deep are no error, while the same depth left open is
  // flagged.
  EXPECT_TRUE(read_cmake("f(" + std::string(depth, '(')).nodes[0].has_error);

  // Every prefix of a file that uses each construct: cut anywhere, the tree stays sound.
  const std::string sample = "#[[c]]\nfunction(f \"q\\\"\" [=[b]=]) # x\n  if((a) OR b)\n"
                             "  elseif(c)\n  else()\n    set(v -D=\"y z\")\n  endif()\n"
                             "endfunction()\n";
  // Cuts at every byte, from the empty text to the whole sample, so comments, escaped quotes,
  // bracket arguments and nested blocks are each broken off partway.
  for (std::size_t cut = 0; cut <= sample.size(); ++cut) {
    const std::string prefix = sample.substr(0, cut);
    expect_consistent(read_cmake(prefix), prefix);
  }

  // A linear congruential generator with a fixed seed makes the noise the same on every run. The
  // bits from 16 up choose among characters that matter to CMake syntax, and any result must still
  // pass the consistency checks.
  std::uint32_t state = 12345;
  const std::string alphabet = "()#\"\\[]= \n\rab;$";
  for (int round = 0; round < 300; ++round) {
    std::string noise;
    for (int i = 0; i < 60; ++i) {
      state = state * 1103515245u + 12345u;
      noise.push_back(alphabet[(state >> 16) % alphabet.size()]);
    }
    expect_consistent(read_cmake(noise), noise);
  }
}

} // namespace
} // namespace varnel::symbols
