/*
 * Tests next_comment_segment, which cuts one line into its comment parts by the rule of a
 * SourceKind. Open block comments and triple quotes are carried from line to line in a
 * CommentState. The helpers drain a SegmentCursor per line and reuse one state per file, as a file
 * scan would. A table covers the C-like, Rust, JS/TS, Python, hash, Markdown and TLA rules.
 * Further tests inspect the state fields directly and a line holding a thousand segments.
 */
#include "scan/comment_syntax.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varnel::scan {
namespace {

using filetype::SourceKind;

using Segments = std::vector<std::string_view>;
using Lines = std::vector<std::vector<std::string>>;

// Reads every segment of `line` through one cursor, as the scanner does.
Segments segments_of(std::string_view line, SourceKind kind, CommentState &state) {
  Segments out;
  SegmentCursor cursor{line};
  // The cursor is drained until it yields no segment; each yielded segment is checked to lie
  // within the line.
  while (const std::optional<std::string_view> segment =
             next_comment_segment(cursor, kind, state)) {
    // Segments must be views into the line, never copies.
    EXPECT_GE(segment->data(), line.data());
    EXPECT_LE(segment->data() + segment->size(), line.data() + line.size());
    out.push_back(*segment);
  }
  // Asking a drained cursor again must still give nothing rather than restart.
  EXPECT_EQ(next_comment_segment(cursor, kind, state), std::nullopt)
      << "a spent cursor stays spent";
  return out;
}

// Runs each line of one file through the rule of `kind` with one state, as the scanner does.
Lines segment_file(SourceKind kind, const std::vector<std::string> &lines) {
  // One state spans all lines, so a block or docstring opened on one line carries into the next.
  CommentState state;
  Lines result;
  for (const std::string &line : lines) {
    const Segments segments = segments_of(line, kind, state);
    // Each view is copied into a string so results compare against the expected table.
    result.emplace_back(segments.begin(), segments.end());
  }
  return result;
}

struct SegmentCase {
  std::string name;
  SourceKind kind;
  std::vector<std::string> lines;
  Lines expected;
};

const std::vector<SegmentCase> segment_cases = {
    {"line_comment_after_code",
     SourceKind::Rust,
     {"let x = 1; // [impl->REQ-A-1]"},
     {{"// [impl->REQ-A-1]"}}},
    {"no_comment", SourceKind::CLike, {"int x = a / b * c;", ""}, {{}, {}}},
    {"string_with_slashes_then_block",
     SourceKind::JsTs,
     {R"(const u = "http://x"; /* [impl->REQ-A-1] */ f();)"},
     {{"/* [impl->REQ-A-1] */"}}},
    {"quote_as_char_literal_hides_comment",
     SourceKind::CLike,
     {R"(char q = '"'; // [impl->REQ-A-1])"},
     {{}}},
    {"escaped_quote_keeps_string_open",
     SourceKind::CLike,
     {R"(s = "a\" // [impl->REQ-A-1]";)"},
     {{}}},
    {"block_over_three_lines",
     SourceKind::Rust,
     {"code(); /* start", "middle [impl->REQ-A-1]", "end */ more(); // tail"},
     {{"/* start"}, {"middle [impl->REQ-A-1]"}, {"end */", "// tail"}}},
    {"block_does_not_nest", SourceKind::CLike, {"/* a /* b */ c */ d"}, {{"/* a /* b */"}}},
    {"slash_right_after_open_does_not_close",
     SourceKind::CLike,
     {"/*/ x", "*/"},
     {{"/*/ x"}, {"*/"}}},
    {"close_outside_block_is_code", SourceKind::CLike, {"a */ b"}, {{}}},
    {"two_blocks_on_one_line", SourceKind::CLike, {"/*a*/ x /*b*/"}, {{"/*a*/", "/*b*/"}}},
    {"unclosed_block_covers_later_lines",
     SourceKind::CLike,
     {"/*", "", "x // y"},
     {{"/*"}, {""}, {"x // y"}}},
    {"string_does_not_continue_to_next_line",
     SourceKind::CLike,
     {R"(s = "open)", "// [impl->REQ-A-1]"},
     {{}, {"// [impl->REQ-A-1]"}}},
    {"trailing_backslash_in_string", SourceKind::CLike, {R"("\)"}, {{}}},
    {"python_hash_inside_string",
     SourceKind::Python,
     {R"(x = "a # b"  # real)"},
     {{R"(# b"  # real)"}}},
    {"python_single_triple_then_comment",
     SourceKind::Python,
     {"'''doc''' # note"},
     {{"'''doc'''", "# note"}}},
    {"python_docstring_across_lines",
     SourceKind::Python,
     {R"(    """Doc [impl->REQ-A-1])", "more # not a comment", R"(end""" # c)"},
     {{R"("""Doc [impl->REQ-A-1])"}, {"more # not a comment"}, {R"(end""")", "# c"}}},
    {"python_other_triple_is_text_inside",
     SourceKind::Python,
     {R"(""" ''' """ x)"},
     {{R"(""" ''' """)"}}},
    {"python_ordinary_quotes_ignored", SourceKind::Python, {R"(x = "[impl->REQ-A-1]")"}, {{}}},
    {"python_four_quotes_start_at_first",
     SourceKind::Python,
     {R"("""")", R"(a""")"},
     {{R"("""")"}, {R"(a""")"}}},
    {"hash_rule_first_hash_in_string", SourceKind::Shell, {R"(echo "a#b" # c)"}, {{R"(#b" # c)"}}},
    {"hash_rule_no_state", SourceKind::Yaml, {"key: v", "# c"}, {{}, {"# c"}}},
    {"cmake_uses_hash_rule",
     SourceKind::CMake,
     {"set(X 1) # [impl->REQ-A-1]"},
     {{"# [impl->REQ-A-1]"}}},
    {"markdown_whole_line", SourceKind::Markdown, {"text [x]", ""}, {{"text [x]"}, {""}}},
    {"tla_line_comment",
     SourceKind::Tla,
     {R"(Next == x' = x \* [impl->REQ-A-1])"},
     {{R"(\* [impl->REQ-A-1])"}}},
    {"tla_block_comment_not_recognised", SourceKind::Tla, {"(* [impl->REQ-A-1] *)"}, {{}}},
};

TEST(CommentSegments, CutsLinesByTheRuleOfTheKind) {
  for (const SegmentCase &c : segment_cases) {
    // Labels any failure with the case name, since all cases share one loop.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(segment_file(c.kind, c.lines), c.expected);
  }
}

TEST(CommentSegments, CStateIsLeftOpenByAnUnclosedBlock) {
  CommentState state;
  // The unclosed block must leave in_block_comment set for the next line, and the closing line
  // must clear it.
  EXPECT_EQ(segments_of("x /* a", SourceKind::CLike, state), (Segments{"/* a"}));
  EXPECT_TRUE(state.in_block_comment);
  EXPECT_EQ(segments_of("b */ y", SourceKind::CLike, state), (Segments{"b */"}));
  EXPECT_FALSE(state.in_block_comment);
}

TEST(CommentSegments, PythonStateRemembersWhichDelimiterIsOpen) {
  CommentState state;
  EXPECT_EQ(segments_of("'''a", SourceKind::Python, state), (Segments{"'''a"}));
  EXPECT_EQ(state.open_triple_quote, TripleQuote::Single);
  // While ''' is open, """ is plain text inside it, so the state stays Single.
  EXPECT_EQ(segments_of(R"(""" still open)", SourceKind::Python, state),
            (Segments{R"(""" still open)"}));
  EXPECT_EQ(state.open_triple_quote, TripleQuote::Single);
  EXPECT_EQ(segments_of("b''' # c", SourceKind::Python, state), (Segments{"b'''", "# c"}));
  EXPECT_EQ(state.open_triple_quote, std::nullopt);
}

TEST(CommentSegments, StateOfOneKindDoesNotLeakIntoAnother) {
  // A file's state is only read by its own kind's rule, so a hash-rule line inside an open C block
  // is still judged on its own.
  CommentState state;
  // Set by hand, as a C-like line left open would leave it.
  state.in_block_comment = true;
  EXPECT_EQ(segments_of("x # y", SourceKind::Shell, state), (Segments{"# y"}));
  EXPECT_TRUE(state.in_block_comment);
}

TEST(CommentSegments, ALineOfManyCommentsYieldsEachInTurn) {
  // Segments come one at a time; a long line of comments must neither lose nor merge any.
  struct Case {
    SourceKind kind;
    std::string_view unit;    // repeated to make the line
    std::string_view segment; // each repetition's segment, at the start of the unit
  };
  const std::vector<Case> cases = {
      {SourceKind::CLike, "/**/x", "/**/"},
      {SourceKind::Python, "'''a'''x", "'''a'''"},
  };
  for (const Case &c : cases) {
    std::string line;
    for (int i = 0; i < 1000; ++i) {
      line += c.unit;
    }
    CommentState state;
    const Segments segments = segments_of(line, c.kind, state);
    ASSERT_EQ(segments.size(), 1000u) << c.unit;
    for (std::size_t i = 0; i < segments.size(); ++i) {
      EXPECT_EQ(segments[i].data(), line.data() + c.unit.size() * i) << c.unit;
      EXPECT_EQ(segments[i], c.segment);
    }
    // After the last closed unit, neither a block nor a triple quote may be left open.
    EXPECT_FALSE(state.in_block_comment);
    EXPECT_EQ(state.open_triple_quote, std::nullopt);
  }
}

} // namespace
} // namespace varnel::scan
