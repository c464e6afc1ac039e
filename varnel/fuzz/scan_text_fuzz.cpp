// Scans each input as the text of a source file; the first byte picks the source kind. The scan
// skips over lines that cannot hold a tag, so its findings are compared with a plain walk over
// every line built from the same public steps.

#include "fuzz_input.hpp"

#include "manifest/manifest.hpp"
#include "scan/comment_syntax.hpp"
#include "scan/trace_tags.hpp"
#include "support/utf8.hpp"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace {

using namespace varnel::scan;
using varnel::filetype::SourceKind;
using varnel::fuzz::require;

constexpr SourceKind kinds[] = {SourceKind::Rust,   SourceKind::CLike,    SourceKind::JsTs,
                                SourceKind::Python, SourceKind::Markdown, SourceKind::CMake,
                                SourceKind::Yaml,   SourceKind::Shell,    SourceKind::Tla};

constexpr std::string_view path = "src/fuzzed";

// Scans every line in turn, with no skipping: each tag-shaped token is a hit or makes its line
// malformed, a line is malformed once, and a (stage, id) pair is a hit once per line.
ScanResult scan_every_line(std::string_view text, SourceKind kind,
                           const varnel::manifest::StageSet &known) {
  ScanResult result;
  CommentState state;
  std::uint64_t number = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t feed = text.find('\n', start);
    const std::size_t stop = feed == std::string_view::npos ? text.size() : feed;
    std::string_view line = text.substr(start, stop - start);
    if (line.ends_with('\r')) {
      line.remove_suffix(1);
    }
    ++number;
    bool malformed = false;
    std::vector<Tag> seen;
    SegmentCursor cursor{line};
    while (const std::optional<std::string_view> segment =
               next_comment_segment(cursor, kind, state)) {
      std::size_t from = 0;
      while (const std::optional<std::string_view> token = next_bracket_token(*segment, from)) {
        const auto tag = parse_tag(*token, known);
        if (!tag) {
          if (!malformed) {
            result.malformed.push_back(MalformedTag{std::string(path), number});
          }
          malformed = true;
          continue;
        }
        const bool repeated = std::any_of(seen.begin(), seen.end(), [&](const Tag &earlier) {
          return earlier.stage == tag->stage && earlier.id == tag->id;
        });
        if (!repeated) {
          seen.push_back(*tag);
          result.tags.push_back(TagHit{tag->stage, tag->id, std::string(path), number});
        }
      }
    }
    start = feed == std::string_view::npos ? text.size() : feed + 1;
  }
  return result;
}

bool same_tags(const std::vector<TagHit> &a, const std::vector<TagHit> &b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const TagHit &x, const TagHit &y) {
    return std::tie(x.stage, x.id, x.path, x.line) == std::tie(y.stage, y.id, y.path, y.line);
  });
}

bool same_malformed(const std::vector<MalformedTag> &a, const std::vector<MalformedTag> &b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const MalformedTag &x, const MalformedTag &y) {
                      return x.path == y.path && x.line == y.line;
                    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const auto input =
      varnel::fuzz::select_by_first_byte(varnel::fuzz::input_text(data, size), std::size(kinds));
  if (!input) {
    return 0;
  }
  // The scan reads only files that are valid UTF-8.
  const std::string text = varnel::support::decode_utf8_lossy(input->rest);
  const SourceKind kind = kinds[input->choice];
  const varnel::manifest::StageSet known =
      varnel::manifest::known_stage_set({{"review", std::nullopt}});

  ScanResult found;
  varnel::support::TextPool texts;
  scan_text(text, kind, path, known, texts, found);
  require(found.errors.empty(), "scanning a text records no read error");
  for (const TagHit &hit : found.tags) {
    require(known.contains(hit.stage), "hits have a known stage");
    require(is_requirement_id(hit.id), "hits have a requirement id");
  }
  const ScanResult expected = scan_every_line(text, kind, known);
  require(same_tags(found.tags, expected.tags), "the scan finds the hits of a line-by-line walk");
  require(same_malformed(found.malformed, expected.malformed),
          "the scan finds the malformed lines of a line-by-line walk");
  return 0;
}
