#include "scan/trace_tags.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <unordered_set>
#include <utility>
#include <vector>

#include "scan/comment_tokens.hpp"
#include "support/white_space.hpp"

namespace varnel::scan {

using filetype::SourceKind;

namespace {

constexpr std::string_view arrow = "->";

// Returns where the first "->" of `text` starts, or npos. Tokens are short, so a plain loop beats
// the library search and its call.
std::size_t find_arrow(std::string_view text) {
  for (std::size_t i = 1; i < text.size(); ++i) {
    if (text[i] == '>' && text[i - 1] == '-') {
      return i - 1;
    }
  }
  return std::string_view::npos;
}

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
  const std::size_t split = find_arrow(token);
  if (split == std::string_view::npos) {
    return std::nullopt;
  }
  const TagView tag{token.substr(0, split), token.substr(split + arrow.size())};
  if (find_arrow(tag.id) != std::string_view::npos || !known_stages.contains(tag.stage) ||
      !is_requirement_id(tag.id)) {
    return std::nullopt;
  }
  return tag;
}

// What one line has recorded so far: at most one malformed tag and one hit per distinct
// (stage, id) come from each line.
struct LineRecords {
  std::uint64_t line = 0; // no line has number 0
  std::vector<TagView> seen;
  // Empty until a line outgrows the linear search; an empty set allocates nothing.
  std::unordered_set<TagView, TagViewHash> many_seen;
  bool malformed_recorded = false;

  void start_line(std::uint64_t number) {
    line = number;
    seen.clear();
    if (!many_seen.empty()) {
      many_seen.clear();
    }
    malformed_recorded = false;
  }
};

// Records the tag-shaped tokens of one file as the comment walk hands them out.
class FileRecorder final : public TokenSink {
public:
  FileRecorder(std::string_view path, const manifest::StageSet &known_stages,
               support::TextPool &texts, ScanResult &result)
      : path_(path), known_stages_(known_stages), texts_(texts), result_(result) {}

  void tag_shaped(std::string_view token, std::uint64_t line) override {
    if (line != records_.line) {
      records_.start_line(line);
    }
    const std::optional<TagView> tag = parse_tag_view(token, known_stages_);
    if (!tag) {
      if (!records_.malformed_recorded) {
        result_.malformed.push_back(MalformedTag{shared_path(), line});
        records_.malformed_recorded = true;
      }
      return;
    }
    // A line holds few tags, so a linear search beats any set here.
    bool already_seen = false;
    if (records_.seen.size() < linear_search_limit) {
      for (const TagView &earlier : records_.seen) {
        already_seen = already_seen || earlier == *tag;
      }
    } else {
      if (records_.many_seen.empty()) {
        records_.many_seen.insert(records_.seen.begin(), records_.seen.end());
      }
      already_seen = !records_.many_seen.insert(*tag).second;
    }
    if (!already_seen) {
      records_.seen.push_back(*tag);
      result_.tags.push_back(
          TagHit{shared(last_stage_, tag->stage), shared(last_id_, tag->id), shared_path(), line});
    }
  }

private:
  // Returns the pool's copy of `text`, asking the pool only when `last`, the text handed out for
  // the same field before, differs: tags in a row mostly repeat their stage, often their id.
  const support::SharedText &shared(support::SharedText &last, std::string_view text) {
    if (last != text) {
      last = texts_.intern(text);
    }
    return last;
  }

  // Made on the file's first record: most files record nothing.
  const support::SharedText &shared_path() {
    if (shared_path_.empty()) {
      shared_path_ = support::SharedText(path_);
    }
    return shared_path_;
  }

  std::string_view path_;
  support::SharedText shared_path_;
  const manifest::StageSet &known_stages_;
  support::TextPool &texts_;
  support::SharedText last_stage_;
  support::SharedText last_id_;
  ScanResult &result_;
  LineRecords records_{};
};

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
  const std::size_t split = find_arrow(token);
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
               const manifest::StageSet &known_stages, support::TextPool &texts,
               ScanResult &result) {
  FileRecorder recorder(path, known_stages, texts, result);
  find_comment_tokens(text, kind, recorder);
}

} // namespace varnel::scan
