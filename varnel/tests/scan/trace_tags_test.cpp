/*
 * Tests the trace-tag scanner. scan_text finds bracketed stage->id tokens in the comments of each
 * source kind and appends hits and malformed records to a ScanResult, drawing repeated texts from
 * a shared TextPool. The lower-level pieces is_tag_shaped, parse_tag, is_requirement_id and
 * next_bracket_token are also checked on their own. The local scan helper runs one text as path
 * src/f and expects no scan errors, so most cases only compare hit and malformed rows.
 */
#include "scan/trace_tags.hpp"

#include "scan/scan_test_helpers.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace varnel::scan {
namespace {

using filetype::SourceKind;
using testing_support::builtin_stages;
using testing_support::hits_of;
using testing_support::malformed_of;

// Each call gets a fresh result and TextPool, so no records or pooled texts carry from one case
// into the next.
ScanResult scan(std::string_view text, SourceKind kind,
                const manifest::StageSet &stages = builtin_stages) {
  ScanResult result;
  support::TextPool texts;
  scan_text(text, kind, "src/f", stages, texts, result);
  // Every caller expects a clean scan, so any scan error fails the test here, while the returned
  // hits are still compared by the caller.
  EXPECT_TRUE(result.errors.empty());
  return result;
}

// Hit means one tag record, Malformed means one malformed record, and Ignored means neither.
enum class Outcome { Hit, Malformed, Ignored };

struct TokenCase {
  std::string token; // written between brackets in a "//" comment
  Outcome outcome;
};

TEST(TraceTags, JudgesEachBracketedToken) {
  // The cases fall into three tiers. A token not shaped like a tag is ignored: no arrow, no stage,
  // or an upper-case or digit-led stage. A tag-shaped token is malformed if its stage is unknown,
  // its id breaks the REQ- form, or space surrounds the stage or arrow. Only a known stage with a
  // valid id is a hit.
  const std::vector<TokenCase> cases = {
      {"impl->REQ-LOGIN-001", Outcome::Hit},
      {"int->REQ-9", Outcome::Hit},
      {"IMPL->REQ-LOGIN-001", Outcome::Ignored},
      {"->REQ-LOGIN-001", Outcome::Ignored},
      {"impl REQ-LOGIN-001", Outcome::Ignored},
      {"see also", Outcome::Ignored},
      {"9impl->REQ-A", Outcome::Ignored},
      {" impl->REQ-LOGIN-001", Outcome::Malformed},
      {"impl -> REQ-LOGIN-001", Outcome::Malformed},
      {"\u3000impl\u00a0->REQ-A", Outcome::Malformed}, // Unicode spaces trim for the shape only
      {"impl->REQ-\u2028A", Outcome::Malformed},
      {"impl->REQ-A\u0085", Outcome::Malformed},
      {"see->below", Outcome::Malformed},
      {"impl->", Outcome::Malformed},
      {"impl->REQ-", Outcome::Malformed},
      {"impl->REQ-login-001", Outcome::Malformed},
      {"impl->REQ-LOGIN--001", Outcome::Malformed},
      {"impl->REQ-LOGIN-001-", Outcome::Malformed},
      {"impl->REQ--A", Outcome::Malformed},
      {"impl->REQ-A_1", Outcome::Malformed},
      {"impl->REQ-A.1", Outcome::Malformed},
      {"impl->REQ-\u00c9", Outcome::Malformed},
      {"impl->req-A", Outcome::Malformed},
      {"impl->REQ-A->B", Outcome::Malformed},
      {"release->REQ-LOGIN-001", Outcome::Malformed},
      {"a-b_c->REQ-A", Outcome::Malformed},
  };
  for (const TokenCase &c : cases) {
    SCOPED_TRACE(c.token);
    // Code precedes the "//", so the token sits in a trailing line comment of the Rust kind.
    const ScanResult result = scan("x(); // [" + c.token + "]", SourceKind::Rust);
    // Each token yields at most one record, so the record counts alone tell the three outcomes
    // apart.
    EXPECT_EQ(result.tags.size(), c.outcome == Outcome::Hit ? 1u : 0u);
    EXPECT_EQ(result.malformed.size(), c.outcome == Outcome::Malformed ? 1u : 0u);
  }
}

// Encodes one code point as UTF-8.
std::string utf8(char32_t code_point) {
  std::string out;
  // Only one-, two- and three-byte forms are written, which covers every code point below 0x10000;
  // all points this file passes are below that.
  if (code_point < 0x80) {
    out += static_cast<char>(code_point);
  } else if (code_point < 0x800) {
    // For example, 0x85 gives 0xC2 0x85, the same lead byte as 0x84 and 0x86 in the
    // non-White_Space list.
    out += static_cast<char>(0xC0 | (code_point >> 6));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else {
    // For example, 0x2028 gives 0xE2 0x80 0xA8 and 0x2027 gives 0xE2 0x80 0xA7, so only the last
    // byte tells them apart.
    out += static_cast<char>(0xE0 | (code_point >> 12));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  }
  return out;
}

TEST(TraceTags, WhiteSpaceIsExactlyTheUnicodeProperty) {
  // Around the stage a White_Space character is trimmed for the shape test and then makes the tag
  // malformed; any other character breaks the stage shape, so the token is no tag at all.
  // Characters that share leading UTF-8 bytes with White_Space ones guard the byte matching.
  const std::vector<char32_t> white_space = {0x09,   0x0A,   0x0B,   0x0C,   0x0D,   0x20,   0x85,
                                             0xA0,   0x1680, 0x2000, 0x2001, 0x2002, 0x2003, 0x2004,
                                             0x2005, 0x2006, 0x2007, 0x2008, 0x2009, 0x200A, 0x2028,
                                             0x2029, 0x202F, 0x205F, 0x3000};
  // Neighbours of each White_Space code point, plus characters whose UTF-8 shares lead bytes with
  // White_Space ones.
  const std::vector<char32_t> not_white_space = {
      0x08,   0x0E,   0x1C,   0x1F,   0x84,   0x86,   0x9F,   0xA1,   0x167F, 0x1681,
      0x180E, 0x1FFF, 0x200B, 0x2027, 0x202A, 0x202E, 0x2030, 0x205E, 0x2060, 0x2F00,
      0x2FFF, 0x3001, 0x3080, 0xFEFF, 0x0E80, 0x2080, 0x2180, 0x1A80};
  for (const auto &[code_points, is_white_space] :
       {std::pair{white_space, true}, std::pair{not_white_space, false}}) {
    for (const char32_t code_point : code_points) {
      SCOPED_TRACE(static_cast<unsigned>(code_point));
      const std::string c = utf8(code_point);
      // The character is placed once before the stage and once between stage and arrow; both
      // positions must follow the property.
      for (const std::string &token : {c + "impl->REQ-A", "impl" + c + "->REQ-A"}) {
        EXPECT_EQ(is_tag_shaped(token), is_white_space);
        // Neither token is ever a parsed tag: White_Space only makes it tag-shaped and thus
        // malformed, and anything else breaks the shape.
        EXPECT_FALSE(parse_tag(token, builtin_stages).has_value());
      }
    }
  }
}

TEST(TraceTags, CustomStageIsKnownOnlyWhenDeclared) {
  // This is a copy of the built-in set with release added. Under builtin_stages alone the same
  // token is malformed, as a case in JudgesEachBracketedToken shows.
  manifest::StageSet stages = builtin_stages;
  stages.insert("release");
  const ScanResult result = scan("# [release->REQ-LOGIN-001]", SourceKind::Shell, stages);
  EXPECT_EQ(hits_of(result), (std::vector<std::string>{"release REQ-LOGIN-001 src/f:1"}));
  EXPECT_TRUE(result.malformed.empty());
}

TEST(TraceTags, ParseTagCopiesStageAndId) {
  const std::optional<Tag> tag = parse_tag("unit->REQ-A-1", builtin_stages);
  ASSERT_TRUE(tag.has_value());
  EXPECT_EQ(tag->stage, "unit");
  EXPECT_EQ(tag->id, "REQ-A-1");
  // A trailing tab makes parse_tag return nothing, so parse_tag does not trim the way the shape
  // test does.
  EXPECT_FALSE(parse_tag("unit->REQ-A-1\t", builtin_stages).has_value());
}

TEST(TraceTags, RequirementIdForm) {
  // A valid id is REQ- followed by one or more hyphen-separated parts of upper-case letters and
  // digits. Empty parts, lower case, underscores, spaces and a prefix before REQ are rejected.
  const std::vector<std::pair<std::string, bool>> cases = {
      {"REQ-LOGIN-001", true}, {"REQ-1", true},   {"REQ-A-B-C", true}, {"REQ-", false},
      {"REQ", false},          {"REQ--A", false}, {"REQ-A-", false},   {"REQ-A--B", false},
      {"req-A", false},        {"REQ-a", false},  {"REQ-A_B", false},  {"XREQ-A", false},
      {"REQ-A B", false},      {"", false},
  };
  for (const auto &[text, expected] : cases) {
    EXPECT_EQ(is_requirement_id(text), expected) << text;
  }
}

TEST(TraceTags, BracketTokensKeepOnlyTagShapedTextsInOrder) {
  struct Case {
    std::string segment;
    std::vector<std::string> tokens;
  };
  // Only tag-shaped text between '[' and the nearest ']' is returned. In "[x [impl->REQ-A] [y]"
  // the scan restarts at the later '[', and an unclosed '[' yields nothing. "[B->c]" is dropped
  // for its upper-case stage, while "[ a ->b]" is kept because the shape test trims spaces.
  const std::vector<Case> cases = {
      {"[a->b] [c->d]", {"a->b", "c->d"}},
      {"[[impl->REQ-A]]", {"impl->REQ-A"}},
      {"[impl->REQ-A", {}},
      {"[x [impl->REQ-A] [y]", {"impl->REQ-A"}},
      {"[no arrow] [B->c] [ a ->b]", {" a ->b"}},
      {"]impl->REQ-A[", {}},
      {"[]", {}},
  };
  for (const Case &c : cases) {
    std::vector<std::string> tokens;
    std::size_t from = 0;
    // from is an in-out position. Each call moves it past what it consumed, and once no token is
    // left it must equal the segment size.
    while (const std::optional<std::string_view> token = next_bracket_token(c.segment, from)) {
      tokens.emplace_back(*token);
    }
    EXPECT_EQ(tokens, c.tokens) << c.segment;
    EXPECT_EQ(from, c.segment.size()) << c.segment;
  }
}

TEST(TraceTags, EachLineRecordsOneMalformedAndEachPairOnce) {
  const ScanResult result = scan("// [impl->REQ-A] [impl->REQ-A] [unit->REQ-A]\n"
                                 "// [x->y] [impl->REQ-B] [see->below] /* [impl->REQ-B] */\n"
                                 "// [impl->REQ-A]\n",
                                 SourceKind::CLike);
  EXPECT_EQ(hits_of(result), (std::vector<std::string>{
                                 "impl REQ-A src/f:1",
                                 "unit REQ-A src/f:1",
                                 "impl REQ-B src/f:2",
                                 "impl REQ-A src/f:3",
                             }));
  EXPECT_EQ(malformed_of(result), (std::vector<std::string>{"src/f:2"}));
}

TEST(TraceTags, LineWithVeryManyTagsKeepsEachPairOnceInOrder) {
  // Generated files can hold thousands of tags on one line; every pair must still be recorded once,
  // in token order, without the line's cost growing with the square of its tags.
  constexpr int count = 20000;
  // Each id gets impl, unit, then impl again, and the third is a repeat, so each id adds exactly
  // two hits.
  std::string line = "//";
  std::vector<std::string> expected;
  for (int i = 0; i < count; ++i) {
    const std::string id = "REQ-" + std::to_string(i);
    line += " [impl->" + id + "] [unit->" + id + "] [impl->" + id + "]";
    expected.push_back("impl " + id + " src/f:2");
    expected.push_back("unit " + id + " src/f:2");
  }
  // The closing impl->REQ-0 repeats the line's first pair, and x->y supplies the line's single
  // malformed record.
  line += " [impl->REQ-0] [x->y]";
  const ScanResult result = scan("// [impl->REQ-0]\n" + line, SourceKind::Rust);
  expected.insert(expected.begin(), "impl REQ-0 src/f:1");
  EXPECT_EQ(hits_of(result), expected);
  EXPECT_EQ(malformed_of(result), (std::vector<std::string>{"src/f:2"}));
}

// hits and malformed hold the rows hits_of and malformed_of produce, in order.
struct TextCase {
  std::string name;
  SourceKind kind;
  std::string text;
  std::vector<std::string> hits;
  std::vector<std::string> malformed;
};

TEST(TraceTags, ScansOnlyTheCommentsOfEachKind) {
  // These cases cover the comment syntax of each kind. Strings and code outside comments are
  // skipped, Markdown is scanned everywhere, and a Python triple-quoted string counts. For TLA
  // only the backslash-star line comment is scanned, not the parenthesised block. A tag never
  // joins across a line end or two segments. A lone CR stays in its line, and only one CR before
  // LF is dropped, so "\r]" keeps a CR in the token and makes it malformed.
  const std::vector<TextCase> cases = {
      {"c_code_outside_comment",
       SourceKind::CLike,
       "f(\"[impl->REQ-A]\"); x[impl->REQ-B];",
       {},
       {}},
      {"c_block_over_lines",
       SourceKind::JsTs,
       "/*\n * [impl->REQ-A]\n */ g(a[i->j]); // [doc->REQ-B]",
       {"impl REQ-A src/f:2", "doc REQ-B src/f:3"},
       {}},
      {"python_string_literal", SourceKind::Python, "s = '[impl->REQ-A]'", {}, {}},
      {"python_triple_quoted",
       SourceKind::Python,
       "def f():\n    \"\"\"\n    [unit->REQ-A]\n    \"\"\"\n",
       {"unit REQ-A src/f:3"},
       {}},
      {"markdown_anywhere",
       SourceKind::Markdown,
       "# T\nSee [doc->REQ-A].",
       {"doc REQ-A src/f:2"},
       {}},
      {"yaml_hash",
       SourceKind::Yaml,
       "k: '[impl->REQ-A]' # [int->REQ-B]",
       {"int REQ-B src/f:1"},
       {}},
      {"cmake_hash", SourceKind::CMake, "# [impl->REQ-A]\nadd([x->y])", {"impl REQ-A src/f:1"}, {}},
      {"tla_marker",
       SourceKind::Tla,
       "(* [doc->REQ-A] *)\nInit == x = 0 \\* [impl->REQ-B]",
       {"impl REQ-B src/f:2"},
       {}},
      {"tag_split_over_lines", SourceKind::Markdown, "[impl->\nREQ-A]", {}, {}},
      {"tag_split_over_segments", SourceKind::CLike, "/* [impl-> */ x /* REQ-A] */", {}, {}},
      {"crlf_numbers_like_lf",
       SourceKind::Rust,
       "a\r\n// [impl->REQ-A]\r\n\r\n// [impl->REQ-B]\r\n",
       {"impl REQ-A src/f:2", "impl REQ-B src/f:4"},
       {}},
      {"only_one_cr_is_dropped", SourceKind::Markdown, "[impl->REQ-A\r]\r\r\n", {}, {"src/f:1"}},
      {"lone_cr_is_not_a_line_end",
       SourceKind::Markdown,
       "a\r[impl->REQ-A]\rb\n[doc->REQ-B]",
       {"impl REQ-A src/f:1", "doc REQ-B src/f:2"},
       {}},
      {"empty_text", SourceKind::Markdown, "", {}, {}},
      // Repeats and malformed tags are counted per line, also where lines follow each other with
      // no other text, and an open '[' cut by a line end spoils no later token.
      {"markdown_each_line_anew",
       SourceKind::Markdown,
       "[doc->REQ-A][doc->REQ-A][x->y]\n[doc->REQ-A][x->y][x->z]\n[a\n[doc->REQ-B][\n]",
       {"doc REQ-A src/f:1", "doc REQ-A src/f:2", "doc REQ-B src/f:4"},
       {"src/f:1", "src/f:2"}},
  };
  for (const TextCase &c : cases) {
    SCOPED_TRACE(c.name);
    const ScanResult result = scan(c.text, c.kind);
    EXPECT_EQ(hits_of(result), c.hits);
    EXPECT_EQ(malformed_of(result), c.malformed);
  }
}

TEST(TraceTags, NumbersLinesAcrossStretchesWithoutComments) {
  // Lines that cannot hold a segment are passed over in bulk; the numbering must not notice.
  struct Case {
    SourceKind kind;
    std::string open;  // begins a comment in the kind's syntax
    std::string close; // ends it on the same line, where the syntax needs that
  };
  const std::vector<Case> cases = {
      {SourceKind::Rust, "//", ""},       {SourceKind::CLike, "/*", "*/"},
      {SourceKind::JsTs, "//", ""},       {SourceKind::Python, "#", ""},
      {SourceKind::Python, "'''", "'''"}, {SourceKind::Markdown, "", ""},
      {SourceKind::CMake, "#", ""},       {SourceKind::Yaml, "#", ""},
      {SourceKind::Shell, "#", ""},       {SourceKind::Tla, "\\*", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.open);
    const std::string text = "a = b[1]\r\n\n\"x\" c\n" + c.open + " [impl->REQ-A] " + c.close +
                             "\nd[2] 'e' f\n\n" + c.open + " [unit->REQ-B] " + c.close + "\n";
    EXPECT_EQ(hits_of(scan(text, c.kind)),
              (std::vector<std::string>{"impl REQ-A src/f:4", "unit REQ-B src/f:7"}));
  }
}

// A scan holds a record per tag, so a record must not hold its own copy of texts that repeat:
// the tags of one file share its path, and tags share their stage and id across files.
TEST(TraceTags, HitsShareTheTextsTheyRepeat) {
  ScanResult result;
  support::TextPool texts;
  scan_text("// [impl->REQ-A] [unit->REQ-B]\n// [impl->REQ-B] [x->y]\n", SourceKind::Rust, "a.rs",
            builtin_stages, texts, result);
  scan_text("# [unit->REQ-A]\n", SourceKind::Python, "b.py", builtin_stages, texts, result);
  ASSERT_EQ(hits_of(result), (std::vector<std::string>{"impl REQ-A a.rs:1", "unit REQ-B a.rs:1",
                                                       "impl REQ-B a.rs:2", "unit REQ-A b.py:1"}));
  // Two SharedTexts count as shared only when their views start at the same address, not when
  // their contents merely match.
  const auto same = [](const support::SharedText &a, const support::SharedText &b) {
    return a.view().data() == b.view().data();
  };
  const std::vector<TagHit> &hits = result.tags;
  EXPECT_TRUE(same(hits[0].path, hits[1].path) && same(hits[0].path, hits[2].path));
  EXPECT_TRUE(same(hits[0].path, result.malformed.front().path));
  EXPECT_TRUE(same(hits[0].stage, hits[2].stage) && same(hits[1].stage, hits[3].stage));
  // REQ-A appears in both a.rs and b.py with one storage, so the TextPool spans both scan_text
  // calls.
  EXPECT_TRUE(same(hits[0].id, hits[3].id) && same(hits[1].id, hits[2].id));
}

TEST(TraceTags, AppendsToWhatTheResultAlreadyHolds) {
  ScanResult result;
  support::TextPool texts;
  // scan_text does not clear the result, so the second call's records follow the first call's in
  // call order.
  scan_text("// [impl->REQ-A] [x->y]", SourceKind::Rust, "a.rs", builtin_stages, texts, result);
  scan_text("# [impl->REQ-A] [x->y]", SourceKind::Python, "b.py", builtin_stages, texts, result);
  EXPECT_EQ(hits_of(result), (std::vector<std::string>{"impl REQ-A a.rs:1", "impl REQ-A b.py:1"}));
  EXPECT_EQ(malformed_of(result), (std::vector<std::string>{"a.rs:1", "b.py:1"}));
}

} // namespace
} // namespace varnel::scan
