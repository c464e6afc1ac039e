/*
 * Checks that RelevantLineFinder lets the scanner skip only lines that could neither yield a
 * bracket token nor change the comment state. lines_read replays a text line by line. For each
 * line it asks next_relevant_byte where the next relevant byte lies, and it threads one
 * CommentState through has_token for every line it reads. Lines the finder passes over are still
 * scanned on a copy of that state, to prove that skipping them lost nothing. The table then fixes,
 * per source kind, which line numbers must be read.
 */
#include "scan/relevant_lines.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "scan/trace_tags.hpp"

namespace varnel::scan {
namespace {

using filetype::SourceKind;

// Reports whether any comment segment of the line holds a bracket token. It drains every segment
// even after a hit, because next_comment_segment is what carries the block-comment and
// triple-quote state on to the next line.
bool has_token(std::string_view line, SourceKind kind, CommentState &state) {
  bool found = false;
  SegmentCursor cursor{line};
  while (const std::optional<std::string_view> segment =
             next_comment_segment(cursor, kind, state)) {
    std::size_t from = 0;
    // The short circuit skips only the token search; the loop still runs to the last segment.
    found = found || next_bracket_token(*segment, from).has_value();
  }
  return found;
}

// Walks `text` line by line as the scanner does, until the finder says no later line matters, and
// returns the 1-based numbers of the lines the finder asks to read. Every line it passes over is
// read anyway, to check that it holds no token and leaves the comment state as it found it.
std::vector<int> lines_read(std::string_view text, SourceKind kind) {
  RelevantLineFinder finder;
  CommentState state;
  std::vector<int> read;
  std::size_t start = 0;
  // The bound is <= so that a text ending in a newline still yields a final empty line, which the
  // finder is asked about like any other.
  for (int number = 1; start <= text.size(); ++number) {
    const std::size_t feed = text.find('\n', start);
    const std::size_t stop = feed == std::string_view::npos ? text.size() : feed;
    const std::string_view line = text.substr(start, stop - start);
    // Asked before this line's segments update the state, so the finder sees the state the line
    // starts in.
    const std::size_t next = next_relevant_byte(finder, text, start, kind, state);
    if (next == std::string_view::npos) {
      break; // the scanner stops here: no later line can record anything
    }
    // An offset up to and including stop, the newline or the end of the text, belongs to this
    // line.
    if (next <= stop) {
      read.push_back(number);
      has_token(line, kind, state);
    } else {
      // The copy keeps the real state as the scanner would hold it, having never read the line. A
      // skipped line must find no token and leave both fields as they were.
      CommentState after = state;
      EXPECT_FALSE(has_token(line, kind, after)) << "line " << number << " holds a token";
      EXPECT_EQ(after.in_block_comment, state.in_block_comment) << "line " << number;
      EXPECT_EQ(after.open_triple_quote, state.open_triple_quote) << "line " << number;
    }
    if (feed == std::string_view::npos) {
      break;
    }
    start = feed + 1;
  }
  return read;
}

TEST(RelevantLines, PassesOverOnlyLinesThatCanNeitherRecordNorChangeState) {
  struct Case {
    std::string name;
    SourceKind kind;
    std::string text;
    std::vector<int> read;
  };
  const std::vector<Case> cases = {
      {"no_bracket_reads_nothing", SourceKind::CLike, "/* a\n*/ b\n// c\n", {}},
      {"line_comments_without_brackets_pass",
       SourceKind::CLike,
       "// a\nx = y / z; // b\n// [impl->REQ-A]\n",
       {3}},
      {"block_open_and_close_are_read",
       SourceKind::Rust,
       "code\n/* start\nmiddle\nend */\n// [impl->REQ-A]\n",
       {2, 4, 5}},
      {"open_inside_string_is_read_and_stays_code",
       SourceKind::CLike,
       "s = \"/*\";\nplain\n// [impl->REQ-A]\n",
       {1, 3}},
      {"close_inside_line_comment_closes",
       SourceKind::JsTs,
       "/*\n// */ x\nstill */\n[a->b]\n",
       {1, 2}},
      {"bracket_in_code_passes",
       SourceKind::CLike,
       "a[i] = 0;\nb = c[1] / 2;\n/* [impl->REQ-A] */\n",
       {2, 3}},
      {"python_indexing_passes", SourceKind::Python, "x = a[0]\ny = b[1]  # [impl->REQ-A]\n", {2}},
      {"python_triple_after_bracket_on_one_line",
       SourceKind::Python,
       "x = a[0]; s = \"\"\"doc\n[impl->REQ-A]\n\"\"\"\n# [x->y]\n",
       {1, 2, 3, 4}},
      {"block_open_after_bracket_on_one_line",
       SourceKind::CLike,
       "x = a[0]; /* open\n[impl->REQ-A] */\n",
       {1, 2}},
      {"tla_marker", SourceKind::Tla, "x[1]\n\\* [impl->REQ-A]\n", {2}},
      {"markdown_reads_every_bracket_line", SourceKind::Markdown, "a\n[b]\n", {2}},
      {"python_docstring_edges_are_read",
       SourceKind::Python,
       "def f():\n    \"\"\"Doc\n    body\n    \"\"\"\n# [impl->REQ-A]\n",
       {2, 4, 5}},
      {"python_other_quote_inside_string_passes",
       SourceKind::Python,
       "'''\n\"\"\" inside\n'''\nx # [impl->REQ-A]\n",
       {1, 3, 4}},
      {"python_triple_in_comment_is_read",
       SourceKind::Python,
       "# see \"\"\"\ncode\nx # [impl->REQ-A]\n",
       {1, 3}},
      {"hash_rule_reads_bracket_lines_with_a_hash",
       SourceKind::Shell,
       "# a\nb[1]=2\n# [impl->REQ-A]\n",
       {3}},
      {"after_last_bracket_nothing_is_read",
       SourceKind::CLike,
       "// [impl->REQ-A]\n/* open\nnever closed\n",
       {1}},
      {"crlf_lines", SourceKind::CLike, "a\r\n/*\r\n[x->y]\r\n*/ [y->z]\r\n", {2, 3, 4}},
  };
  for (const Case &c : cases) {
    // Names the case in every failure, including those raised inside lines_read.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(lines_read(c.text, c.kind), c.read);
  }
}

} // namespace
} // namespace varnel::scan
