#include "scan/trace_tags.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <unordered_set>
#include <utility>

#include "scan/comment_syntax.hpp"
#include "scan/relevant_lines.hpp"
#include "support/byte_search.hpp"
#include "support/white_space.hpp"

namespace varnel::scan {

using filetype::SourceKind;

namespace {

constexpr std::string_view arrow = "->";

bool is_upper_or_digit(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

struct TagView {
  std::string_view stage;
  std::string_view id;
  bool operator==(const TagView &) const = default;
};

struct TagViewHash {
  std::size_t operator()(const TagView &tag) const noexcept {
    const std::hash<std::string_view> hash;
    return hash(tag.stage) * 31 + hash(tag.id);
  }
};

// Past this many distinct pairs on one line the pairs also go into a hash set, so that a generated
// line with thousands of tags costs linear time instead of quadratic.
constexpr std::size_t linear_search_limit = 16;

// Parses without copying, so the scanner's hot loop copies text only into the records it keeps.
std::optional<TagView> parse_tag_view(std::string_view token,
                                      const manifest::StageSet &known_stages) {
  if (support::contains_white_space(token)) {
    return std::nullopt;
  }
  const std::size_t split = token.find(arrow);
  if (split == std::string_view::npos) {
    return std::nullopt;
  }
  const TagView tag{token.substr(0, split), token.substr(split + arrow.size())};
  if (tag.id.find(arrow) != std::string_view::npos || !known_stages.contains(tag.stage) ||
      !is_requirement_id(tag.id)) {
    return std::nullopt;
  }
  return tag;
}

// Gives the number of a line when a record needs it: most lines read record nothing, so counting
// the line feeds before each of them would cost more than the search that found them.
struct LineCounter {
  std::string_view text;
  std::size_t counted_to = 0; // the start of line `number`
  std::uint64_t number = 1;

  // `line_start` must be the start of a line and never move back between calls.
  std::uint64_t number_at(std::size_t line_start) {
    number += support::count_byte(text.substr(counted_to, line_start - counted_to), '\n');
    counted_to = line_start;
    return number;
  }
};

// What one line has recorded so far: at most one malformed tag and one hit per distinct
// (stage, id) come from each line.
struct LineRecords {
  std::size_t line_start = std::string_view::npos;
  std::vector<TagView> seen;
  // Empty until a line outgrows the linear search; an empty set allocates nothing.
  std::unordered_set<TagView, TagViewHash> many_seen;
  bool malformed_recorded = false;

  void start_line(std::size_t start) {
    line_start = start;
    seen.clear();
    if (!many_seen.empty()) {
      many_seen.clear();
    }
    malformed_recorded = false;
  }
};

// What every record of one file shares.
struct FileRecorder {
  std::string_view path;
  const manifest::StageSet &known_stages;
  LineCounter lines;
  ScanResult &result;
  LineRecords line{};

  // Records the tag-shaped `token` found on the line that `line` was last started at.
  void record(std::string_view token) {
    const std::optional<TagView> tag = parse_tag_view(token, known_stages);
    if (!tag) {
      if (!line.malformed_recorded) {
        result.malformed.push_back(
            MalformedTag{std::string(path), lines.number_at(line.line_start)});
        line.malformed_recorded = true;
      }
      return;
    }
    // A line holds few tags, so a linear search beats any set here.
    bool already_seen = false;
    if (line.seen.size() < linear_search_limit) {
      for (const TagView &earlier : line.seen) {
        already_seen = already_seen || earlier == *tag;
      }
    } else {
      if (line.many_seen.empty()) {
        line.many_seen.insert(line.seen.begin(), line.seen.end());
      }
      already_seen = !line.many_seen.insert(*tag).second;
    }
    if (!already_seen) {
      line.seen.push_back(*tag);
      result.tags.push_back(TagHit{std::string(tag->stage), std::string(tag->id), std::string(path),
                                   lines.number_at(line.line_start)});
    }
  }
};

// Records the tags of `line`, the line at `line_start`.
void record_line(std::string_view line, std::size_t line_start, SourceKind kind,
                 CommentState &state, FileRecorder &recorder) {
  recorder.line.start_line(line_start);
  SegmentCursor cursor{line};
  while (const std::optional<std::string_view> segment =
             next_comment_segment(cursor, kind, state)) {
    std::size_t from = 0;
    while (const std::optional<std::string_view> token = next_bracket_token(*segment, from)) {
      recorder.record(*token);
    }
  }
}

// Returns where the line holding position `at` begins, looking back no further than `floor`,
// which is itself the start of a line.
std::size_t start_of_line(std::string_view text, std::size_t floor, std::size_t at) {
  const std::size_t feed = support::find_last_byte(text.substr(floor, at - floor), '\n');
  return feed == std::string_view::npos ? floor : floor + feed + 1;
}

// Markdown reads each whole line as one segment and keeps no state, so its tokens are found in one
// walk over the text rather than line by line; a token never spans a line feed, and only a
// tag-shaped token needs to know its line.
void scan_markdown(std::string_view text, FileRecorder &recorder) {
  const char *const begin = text.data();
  const char *const end = begin + text.size();
  const char *open = begin;
  std::size_t floor = 0; // the start of a line at or before every token still to come
  while (open != end) {
    open = static_cast<const char *>(std::memchr(open, '[', static_cast<std::size_t>(end - open)));
    if (open == nullptr) {
      return;
    }
    const char *close = open + 1;
    while (close != end && *close != ']' && *close != '[' && *close != '\n') {
      ++close;
    }
    if (close == end) {
      return;
    }
    if (*close != ']') {
      open = close; // a '[' starts the next attempt; past a line feed the search goes on
      continue;
    }
    const std::string_view token(open + 1, static_cast<std::size_t>(close - open - 1));
    const auto at = static_cast<std::size_t>(open - begin);
    open = close + 1;
    if (!is_tag_shaped(token)) {
      continue;
    }
    floor = start_of_line(text, floor, at);
    if (floor != recorder.line.line_start) {
      recorder.line.start_line(floor);
    }
    recorder.record(token);
  }
}

} // namespace

std::optional<std::string_view> next_bracket_token(std::string_view segment, std::size_t &from) {
  const char *const begin = segment.data();
  const char *const end = begin + segment.size();
  const char *open = begin + std::min(from, segment.size());
  while (open != end) {
    open = static_cast<const char *>(std::memchr(open, '[', static_cast<std::size_t>(end - open)));
    if (open == nullptr) {
      break;
    }
    const char *close = open + 1;
    while (close != end && *close != ']' && *close != '[') {
      ++close;
    }
    if (close == end) {
      break; // no later '[' exists either, so no token can follow
    }
    if (*close == '[') {
      open = close; // the bytes in between hold no '[', so the next attempt starts here
      continue;
    }
    const std::string_view token(open + 1, static_cast<std::size_t>(close - open - 1));
    open = close + 1;
    if (is_tag_shaped(token)) {
      from = static_cast<std::size_t>(open - begin);
      return token;
    }
  }
  from = segment.size();
  return std::nullopt;
}

bool is_tag_shaped(std::string_view token) {
  const std::size_t split = token.find(arrow);
  return split != std::string_view::npos &&
         manifest::is_lower_name(support::trim_white_space(token.substr(0, split)));
}

bool is_requirement_id(std::string_view text) {
  constexpr std::string_view prefix = "REQ-";
  if (!text.starts_with(prefix)) {
    return false;
  }
  const std::string_view rest = text.substr(prefix.size());
  bool group_open = false; // whether the current group has at least one character
  for (const char c : rest) {
    if (c == '-') {
      if (!group_open) {
        return false;
      }
      group_open = false;
    } else if (is_upper_or_digit(c)) {
      group_open = true;
    } else {
      return false;
    }
  }
  return group_open;
}

std::optional<Tag> parse_tag(std::string_view token, const manifest::StageSet &known_stages) {
  const std::optional<TagView> tag = parse_tag_view(token, known_stages);
  if (!tag) {
    return std::nullopt;
  }
  return Tag{std::string(tag->stage), std::string(tag->id)};
}

void scan_text(std::string_view text, SourceKind kind, std::string_view path,
               const manifest::StageSet &known_stages, ScanResult &result) {
  // Every token sits between brackets, so a text without '[' can record nothing; many source files
  // take this exit without being cut into lines.
  if (text.find('[') == std::string_view::npos) {
    return;
  }
  FileRecorder recorder{path, known_stages, LineCounter{text}, result};
  if (kind == SourceKind::Markdown) {
    scan_markdown(text, recorder);
    return;
  }
  CommentState state;
  RelevantLineFinder finder;
  std::size_t start = 0; // always the start of a line
  while (true) {
    const std::size_t next = next_relevant_byte(finder, text, start, kind, state);
    if (next == std::string_view::npos) {
      return;
    }
    if (next > start) {
      start = start_of_line(text, start, next);
    }
    const std::size_t feed = text.find('\n', start);
    const std::size_t stop = feed == std::string_view::npos ? text.size() : feed;
    std::string_view line = text.substr(start, stop - start);
    if (line.ends_with('\r')) {
      line.remove_suffix(1);
    }
    record_line(line, start, kind, state, recorder);
    if (feed == std::string_view::npos) {
      return;
    }
    start = feed + 1;
  }
}

} // namespace varnel::scan
