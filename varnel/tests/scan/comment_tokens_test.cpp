/*
 * Tests find_comment_tokens, which walks a whole text and hands each tag-shaped bracket token to a
 * TokenSink with its line number, counted from 1. The reference is line_by_line, which applies the
 * per-line rules next_comment_segment and next_bracket_token with one shared state. The walk must
 * agree with it on a table of cases, and the table must hold for line_by_line too. Both must also
 * agree on patterns placed at every offset around the walk's 64-byte blocks and 4 KiB rounds.
 */
#include "scan/comment_tokens.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "scan/comment_syntax.hpp"
#include "scan/trace_tags.hpp"

namespace varnel::scan {
namespace {

using filetype::SourceKind;

// Each token as "text@line", in the order handed out.
class Collected final : public TokenSink {
public:
  // Records the token with its line, so order, text and line number are all compared.
  void tag_shaped(std::string_view token, std::uint64_t line) override {
    tokens.push_back(std::string(token) + "@" + std::to_string(line));
  }
  std::vector<std::string> tokens;
};

std::vector<std::string> walked(std::string_view text, SourceKind kind) {
  Collected collected;
  find_comment_tokens(text, kind, collected);
  return collected.tokens;
}

// The same from the per-line rules: each line cut into segments, each segment into tokens.
std::vector<std::string> line_by_line(std::string_view text, SourceKind kind) {
  std::vector<std::string> tokens;
  CommentState state;
  // The text is split at each line feed, and a trailing carriage return is dropped so CRLF lines
  // match. A last line without a feed is still read, but a final feed adds no empty line, because
  // the loop stops once start reaches the end.
  std::size_t start = 0;
  for (std::uint64_t number = 1; start < text.size(); ++number) {
    const std::size_t feed = text.find('\n', start);
    const std::size_t stop = feed == std::string_view::npos ? text.size() : feed;
    std::string_view line = text.substr(start, stop - start);
    if (line.ends_with('\r')) {
      line.remove_suffix(1);
    }
    SegmentCursor cursor{line};
    while (const std::optional<std::string_view> segment =
               next_comment_segment(cursor, kind, state)) {
      std::size_t from = 0;
      // from carries the search position between calls within one segment, so each token is taken
      // once.
      while (const std::optional<std::string_view> token = next_bracket_token(*segment, from)) {
        tokens.push_back(std::string(*token) + "@" + std::to_string(number));
      }
    }
    // Steps past the feed; when no feed was found this passes the end and stops the loop.
    start = stop + 1;
  }
  return tokens;
}

TEST(CommentTokens, FindsTheTokensOfCommentsOnly) {
  struct Case {
    std::string name;
    SourceKind kind;
    std::string text;
    std::vector<std::string> tokens;
  };
  // Only bracket contents with an arrow count as tokens, so "[b]" and "[x] -> [y]" give none. A
  // token cut by a block's end or a line's end is dropped. In "[x [a->b]] ]" the later bracket
  // restarts the token. In Python a '#' between single quotes still starts a comment.
  const std::vector<Case> cases = {
      {"no_bracket", SourceKind::CLike, "/* a\n*/ b\n// c\n", {}},
      {"line_comments_and_division",
       SourceKind::CLike,
       "// a\nx = y / z; // b\n// [impl->REQ-A]\n",
       {"impl->REQ-A@3"}},
      {"block_across_lines",
       SourceKind::Rust,
       "code\n/* start\n[a->b]\nend */ [c->d]\n// [impl->REQ-A]\n",
       {"a->b@3", "impl->REQ-A@5"}},
      {"opener_inside_string", SourceKind::CLike, "s = \"/*\";\n// [impl->REQ-A]\n",
       {"impl->REQ-A@2"}},
      {"close_inside_line_comment_closes", SourceKind::JsTs, "/*\n// */ x\nstill */\n[a->b]\n",
       {}},
      {"brackets_in_code", SourceKind::CLike, "a[i] = 0; [a->b]\n/* [impl->REQ-A] */\n",
       {"impl->REQ-A@2"}},
      {"python_indexing_and_comment", SourceKind::Python,
       "x = a[0]\ny = b[1]  # [impl->REQ-A]\n", {"impl->REQ-A@2"}},
      {"python_docstring_lines",
       SourceKind::Python,
       "x = a[0]; s = \"\"\"doc\n[impl->REQ-A]\n\"\"\"\n# [x->y]\n",
       {"impl->REQ-A@2", "x->y@4"}},
      {"python_other_quote_inside_string", SourceKind::Python,
       "'''\n\"\"\" [a->b]\n'''\nx # [impl->REQ-A]\n", {"a->b@2", "impl->REQ-A@4"}},
      {"python_triple_in_comment", SourceKind::Python, "# see \"\"\"\ncode [a->b]\n",
       {}},
      {"python_single_quotes_are_not_strings", SourceKind::Python, "s = '#' [a->b]\n",
       {"a->b@1"}},
      {"python_closed_triple_then_comment", SourceKind::Python,
       "\"\"\"[a->b]\"\"\" x [c->d] # [e->f]\n", {"a->b@1", "e->f@1"}},
      {"tla_marker", SourceKind::Tla, "x[1->2]\n\\\\* [impl->REQ-A]\n", {"impl->REQ-A@2"}},
      {"hash_marker", SourceKind::Shell, "b[1->2]=2\n# [impl->REQ-A]\n", {"impl->REQ-A@2"}},
      {"markdown_lines", SourceKind::Markdown, "a\n[b]\n[b->c] [d->e]\n",
       {"b->c@3", "d->e@3"}},
      {"markdown_arrow_outside_brackets", SourceKind::Markdown, "[x] -> [y]\n[a-\n>b]\n", {}},
      {"last_bracket_then_open_block", SourceKind::CLike,
       "// [impl->REQ-A]\n/* open\nnever closed\n", {"impl->REQ-A@1"}},
      {"crlf_lines", SourceKind::CLike, "a\r\n/*\r\n[x->y]\r\n*/ [y->z]\r\n", {"x->y@3"}},
      {"escaped_quote_keeps_string", SourceKind::CLike,
       "s = \"a\\\"// [x->y]\";\n// [impl->REQ-A]\n", {"impl->REQ-A@2"}},
      {"escaped_backslash_ends_string", SourceKind::CLike, "s = \"a\\\\\" // [impl->REQ-A]\n",
       {"impl->REQ-A@1"}},
      {"backslash_at_line_end", SourceKind::CLike, "s = \"abc\\\n// [impl->REQ-A]\n",
       {"impl->REQ-A@2"}},
      {"backslash_before_crlf", SourceKind::CLike, "s = \"abc\\\r\n// [impl->REQ-A]\r\n",
       {"impl->REQ-A@2"}},
      {"string_open_at_end", SourceKind::CLike, "x = \"[a->b] // [c->d]", {}},
      {"block_open_at_end", SourceKind::CLike, "/* a\n[b->c]", {"b->c@2"}},
      {"token_cut_by_block_end", SourceKind::CLike, "/* [a->b */ ] // [c->d]\n", {"c->d@1"}},
      {"token_cut_by_line_end", SourceKind::CLike, "/* [a->\nb] */", {}},
      {"later_bracket_restarts", SourceKind::CLike, "// [x [a->b]] ]\n", {"a->b@1"}},
      {"slash_star_slash_stays_open", SourceKind::CLike, "/*/ [a->b] */", {"a->b@1"}},
      {"star_star_slash_closes", SourceKind::CLike, "/* x **/ [c->d] // [a->b]\n", {"a->b@1"}},
      {"four_quotes_open", SourceKind::Python, "\"\"\"\" [a->b]\n[c->d]\n\"\"\"",
       {"a->b@1", "c->d@2"}},
      // What follows the last token that can be a tag, which the walk need not read.
      {"untagged_brackets_after_tag", SourceKind::CLike,
       "// [impl->REQ-A] a[i] [X->y] [p->q\nx = [c->d]; [->] []\n", {"impl->REQ-A@1"}},
      {"close_right_after_tag", SourceKind::CLike, "// [a->b]]\n", {"a->b@1"}},
      {"stray_close_on_next_line", SourceKind::Markdown, "[a->b]\nx]\n", {"a->b@1"}},
      {"tag_before_nothing_closes", SourceKind::Markdown, "[a->b] [c", {"a->b@1"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // SCOPED_TRACE above names the failing case for both checks.
    EXPECT_EQ(walked(c.text, c.kind), c.tokens);
    EXPECT_EQ(line_by_line(c.text, c.kind), c.tokens); // the cases hold for the per-line rules
  }
}

// Places each pattern at every offset around the edges of the 64-byte blocks and of the 4 KiB
// rounds the walk classifies at a time, after filler with line feeds that moves the line numbers
// too, and compares the walk with the per-line rules. Each pattern holds a tag to find or to miss.
TEST(CommentTokens, AgreesWithTheLineRulesAcrossBlockEdges) {
  struct Pattern {
    SourceKind kind;
    std::string text;
  };
  const std::vector<Pattern> patterns = {
      {SourceKind::CLike, "//[impl->REQ-A]\n"},
      {SourceKind::CLike, "/*[impl->REQ-A]*/[a->b]"},
      {SourceKind::CLike, "/*\n[impl->REQ-A]\r\n*/ x [a->b]"},
      {SourceKind::CLike, "\"\\\"//[x->y]\" //[impl->REQ-A]\n"},
      {SourceKind::CLike, "\"a\\\\\" //[impl->REQ-A]\n"},
      {SourceKind::CLike, "\"a\\\n//[impl->REQ-A]\n"},
      {SourceKind::CLike, "/* [impl->REQ-A\n] */ // [b->c]"},
      {SourceKind::CLike, "\r\n// [impl->REQ-A]\r\n"},
      {SourceKind::CLike, "// [impl->REQ-A]"},
      {SourceKind::CLike, "/* [impl->REQ-A]"},
      {SourceKind::CLike, "\"// [x->y]"},
      {SourceKind::Rust, "/*/ [a->b] **/ //[c->d]"},
      {SourceKind::Python, "#[impl->REQ-A]\n"},
      {SourceKind::Python, "\"\"\"[impl->REQ-A]\"\"\"[x->y]"},
      {SourceKind::Python, "'''\n[impl->REQ-A]''' # [b->c]"},
      {SourceKind::Python, "''' [a->b] \"\"\" ''' # [impl->REQ-A]\n"},
      {SourceKind::Python, "\"\"\" [impl->REQ-A"},
      {SourceKind::Markdown, "[impl->REQ-A]"},
      {SourceKind::Markdown, "[a->\nb] [[c->d]] [e-"},
      {SourceKind::Shell, "#[impl->REQ-A] # [b->c]\n"},
      {SourceKind::Tla, "\\\\*[impl->REQ-A]\n"},
  };
  // Offsets 0 to 140 cross the block edges at 64 and 128. Offsets 4070 to 4100 cross the round
  // edge at 4096, so a pattern at 4090 straddles it.
  std::vector<std::size_t> offsets;
  for (std::size_t at = 0; at <= 140; ++at) {
    offsets.push_back(at);
  }
  for (std::size_t at = 4070; at <= 4100; ++at) {
    offsets.push_back(at);
  }
  for (const Pattern &pattern : patterns) {
    for (const std::size_t offset : offsets) {
      std::string text(offset, 'x');
      for (std::size_t at = 40; at < offset; at += 41) {
        text[at] = '\n';
      }
      text += pattern.text;
      // The second tail adds a stray ']' and a later tagged comment, checking the state each
      // pattern leaves behind.
      for (const std::string_view tail : {"", "\n x ]\n// [t->u]\n"}) {
        const std::string whole = text + std::string(tail);
        // ASSERT stops at the first disagreement rather than reporting every later offset.
        ASSERT_EQ(walked(whole, pattern.kind), line_by_line(whole, pattern.kind))
            << "pattern " << pattern.text << " at " << offset << " tail " << tail.size();
      }
    }
  }
}

} // namespace
} // namespace varnel::scan
