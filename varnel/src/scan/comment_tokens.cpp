#include "scan/comment_tokens.hpp"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "scan/trace_tags.hpp"
#include "support/byte_classes.hpp"
#include "support/byte_search.hpp"

namespace varnel::scan {

using filetype::SourceKind;

namespace {

constexpr std::size_t none = std::string_view::npos;
constexpr std::size_t block_bytes = support::class_block_bytes;
// The blocks classified in one round: 4 KiB of text, whose masks stay in the first-level cache
// while the walk reads them.
constexpr std::size_t chunk_blocks = 64;

// The comment rules of `next_comment_segment`, grouped by what a walk has to follow.
enum class Rule {
  CLike,  // "//" to the line end, "/*" to "*/" across lines, '"' strings skipped to the line end
  Python, // '#' to the line end, triple-quoted strings across lines
  Hash,   // '#' to the line end
  Tla,    // "\*" to the line end
  Prose,  // every line whole
};

Rule rule_of(SourceKind kind) {
  switch (kind) {
  case SourceKind::Rust:
  case SourceKind::CLike:
  case SourceKind::JsTs:
    return Rule::CLike;
  case SourceKind::Python:
    return Rule::Python;
  case SourceKind::CMake:
  case SourceKind::Yaml:
  case SourceKind::Shell:
    return Rule::Hash;
  case SourceKind::Tla:
    return Rule::Tla;
  case SourceKind::Markdown:
    return Rule::Prose;
  }
  return Rule::Prose;
}

// What the walk is inside of at its position. Outside a comment only the starts of comments and
// strings matter; inside one only its end, line feeds and brackets do.
enum class State : std::uint8_t {
  Code,
  String,       // C-like: a '"' string, which ends at its closing quote or the line end
  LineComment,  // ends at the line end
  BlockComment, // C-like: ends after "*/"
  TripleDouble, // Python: ends after the next `"""`
  TripleSingle, // Python: ends after the next "'''"
  Prose,        // Markdown: never ends
};

// The classes every rule marks come first: line feeds and both brackets.
constexpr std::size_t feed_class = 0;
constexpr std::size_t open_class = 1;
constexpr std::size_t close_class = 2;

constexpr support::ByteClasses classes_of(Rule rule) {
  switch (rule) {
  case Rule::CLike:
    return {{'\n', '[', ']', '/', '"', '\\', '*'}, 7};
  case Rule::Python:
    return {{'\n', '[', ']', '#', '"', '\''}, 6};
  case Rule::Hash:
    return {{'\n', '[', ']', '#'}, 4};
  case Rule::Tla:
    return {{'\n', '[', ']', '\\', '*'}, 5};
  case Rule::Prose:
    return {{'\n', '[', ']'}, 3};
  }
  return {};
}

// Returns the marks of `marks` (one word per block, with one block more than asked about) moved
// down by `by` places: bit i tells whether byte i + `by` is marked.
std::uint64_t marks_after(const std::uint64_t *marks, std::size_t block, unsigned by) {
  return marks[block] >> by | marks[block + 1] << (64 - by);
}

// Returns whether `token` holds "->", which every tag-shaped token does; most bracketed text in
// comments and prose (links, indexing) holds none, and this test costs no call.
bool holds_arrow(std::string_view token) {
  for (std::size_t i = 1; i < token.size(); ++i) {
    if (token[i] == '>' && token[i - 1] == '-') {
      return true;
    }
  }
  return false;
}

template <Rule R> class Walk {
public:
  Walk(std::string_view text, TokenSink &sink) : text_(text), sink_(sink) {}

  void run() {
    // Every token starts with a '[', so past the last one only a token already open can end.
    const std::size_t last_open = support::find_last_byte(text_, '[');
    if (last_open == none) {
      return;
    }
    for (base_ = 0; base_ < text_.size(); base_ += blocks_ * block_bytes) {
      if (bracket_ == none && at_ > last_open) {
        return;
      }
      blocks_ = std::min(chunk_blocks, (text_.size() - base_ + block_bytes - 1) / block_bytes);
      classify();
      walk_chunk();
      count_feeds_before(blocks_);
      feeds_before_ += counted_feeds_;
      counted_blocks_ = 0;
      counted_feeds_ = 0;
    }
  }

private:
  // Classifies the chunk at `base_` and one block past it, so that a two- or three-byte pattern
  // can be told at the chunk's last bytes, then derives the marks each state looks for.
  void classify() {
    constexpr support::ByteClasses classes = classes_of(R);
    const std::size_t stride = blocks_ + 1;
    support::classify_blocks(text_, base_, stride, classes, raw_);
    feeds_ = raw_ + feed_class * stride;
    opens_ = raw_ + open_class * stride;
    closes_ = raw_ + close_class * stride;
    const std::uint64_t *const fourth = raw_ + 3 * stride;
    const std::uint64_t *const fifth = raw_ + 4 * stride;
    [[maybe_unused]] const std::uint64_t *const sixth = raw_ + 5 * stride;
    [[maybe_unused]] const std::uint64_t *const seventh = raw_ + 6 * stride;
    for (std::size_t b = 0; b < blocks_; ++b) {
      if constexpr (R == Rule::CLike) {
        const std::uint64_t *const slashes = fourth;
        const std::uint64_t *const quotes = fifth;
        const std::uint64_t *const backslashes = sixth;
        const std::uint64_t *const stars = seventh;
        const std::uint64_t slash_next = marks_after(slashes, b, 1);
        starts_[b] = quotes[b] | (slashes[b] & (slash_next | marks_after(stars, b, 1)));
        string_stops_[b] = quotes[b] | backslashes[b] | feeds_[b];
        ends_[b] = stars[b] & slash_next;
      } else if constexpr (R == Rule::Python) {
        const std::uint64_t *const hashes = fourth;
        const std::uint64_t *const doubles = fifth;
        const std::uint64_t *const singles = sixth;
        const std::uint64_t triple_double =
            doubles[b] & marks_after(doubles, b, 1) & marks_after(doubles, b, 2);
        const std::uint64_t triple_single =
            singles[b] & marks_after(singles, b, 1) & marks_after(singles, b, 2);
        starts_[b] = hashes[b] | triple_double | triple_single;
        ends_[b] = triple_double;
        single_ends_[b] = triple_single;
      } else if constexpr (R == Rule::Hash) {
        starts_[b] = fourth[b];
      } else if constexpr (R == Rule::Tla) {
        starts_[b] = fourth[b] & marks_after(fifth, b, 1);
      }
    }
  }

  // Returns the first position at or after `from` (relative to the chunk) whose block word from
  // `word` has its bit set, or none within the chunk.
  template <typename Word> std::size_t next(std::size_t from, const Word &word) const {
    std::size_t b = from / block_bytes;
    std::uint64_t bits = word(b) & (~std::uint64_t{0} << (from % block_bytes));
    while (bits == 0) {
      if (++b == blocks_) {
        return none;
      }
      bits = word(b);
    }
    return b * block_bytes + static_cast<std::size_t>(std::countr_zero(bits));
  }

  // Walks from `at_` to the end of the chunk, or past it where the last pattern read reaches into
  // the next chunk. Each state is a loop of its own that jumps straight to the next, so that the
  // walk keeps its state in the place it runs at and stores it only when the chunk ends.
  void walk_chunk() {
    const std::size_t end = blocks_ * block_bytes;
    std::size_t from = at_ - base_; // the next byte to read, relative to the chunk
    std::size_t found = none;
    switch (state_) {
    case State::Code:
      goto code;
    case State::String:
      goto string;
    case State::LineComment:
      goto line_comment;
    case State::BlockComment:
      goto block_comment;
    case State::TripleDouble:
      goto triple_double;
    case State::TripleSingle:
      goto triple_single;
    case State::Prose:
      goto prose;
    }
    return;

  code:
    while (true) {
      found = from < end ? next(from, [this](std::size_t b) { return starts_[b]; }) : none;
      if (found == none) {
        return stop(State::Code, std::max(from, end));
      }
      const char c = text_[base_ + found];
      if constexpr (R == Rule::CLike) {
        if (c == '"') {
          from = found + 1;
          goto string;
        }
        from = found + 2;
        if (text_[base_ + found + 1] == '/') {
          goto line_comment;
        }
        goto block_comment;
      } else if constexpr (R == Rule::Python) {
        if (c == '#') {
          from = found + 1;
          goto line_comment;
        }
        from = found + 3;
        if (c == '"') {
          goto triple_double;
        }
        goto triple_single;
      } else if constexpr (R == Rule::Hash) {
        from = found + 1;
        goto line_comment;
      } else {
        from = found + 2;
        goto line_comment;
      }
    }

  string:
    // A backslash escapes the next byte only when that byte is on the same line.
    while (true) {
      found = from < end ? next(from, [this](std::size_t b) { return string_stops_[b]; }) : none;
      if (found == none) {
        return stop(State::String, std::max(from, end));
      }
      const std::size_t at = base_ + found;
      if (text_[at] != '\\') {
        from = found + 1;
        goto code;
      }
      from = at + 1 < text_.size() && text_[at + 1] != '\n' ? found + 2 : found + 1;
    }

  line_comment:
    from = walk_comment<true>(from, feeds_, 1);
    if (from == none) {
      state_ = State::LineComment; // `walk_comment` left `at_`
      return;
    }
    goto code;

  block_comment:
    from = walk_comment<false>(from, ends_, 2);
    if (from == none) {
      state_ = State::BlockComment; // `walk_comment` left `at_`
      return;
    }
    goto code;

  triple_double:
    from = walk_comment<false>(from, ends_, 3);
    if (from == none) {
      state_ = State::TripleDouble; // `walk_comment` left `at_`
      return;
    }
    goto code;

  triple_single:
    from = walk_comment<false>(from, single_ends_, 3);
    if (from == none) {
      state_ = State::TripleSingle; // `walk_comment` left `at_`
      return;
    }
    goto code;

  prose:
    walk_comment<false>(from, nothing_, 0);
    state_ = State::Prose;
  }

  // Leaves the chunk in `state`, to go on at `from` (relative to the chunk) in the next one.
  void stop(State state, std::size_t from) {
    state_ = state;
    at_ = base_ + from;
  }

  // Walks a comment from `from` (relative to the chunk) to the byte past its end, which it
  // returns; a line comment ends after its line feed, the others after the `end_length` bytes
  // that start where `ends` marks. Returns none when the chunk ends first, with `at_` set to where
  // the next chunk goes on. Outside a bracket only
  // the end and a '[' matter; inside one also a ']' and a line feed, which no token crosses.
  template <bool ends_at_feed>
  std::size_t walk_comment(std::size_t from, const std::uint64_t *ends, std::size_t end_length) {
    const std::size_t end = blocks_ * block_bytes;
    while (from < end) {
      const std::size_t found =
          bracket_ == none
              ? next(from, [this, ends](std::size_t b) { return ends[b] | opens_[b]; })
              : next(from, [this, ends](std::size_t b) {
                  return ends[b] | opens_[b] | closes_[b] | feeds_[b];
                });
      if (found == none) {
        at_ = base_ + end;
        return none;
      }
      const std::size_t at = base_ + found;
      const char c = text_[at];
      from = found + 1;
      if (c == '[') {
        bracket_ = at;
        continue;
      }
      if (c == ']') {
        const std::string_view token = text_.substr(bracket_ + 1, at - bracket_ - 1);
        bracket_ = none;
        if (holds_arrow(token) && is_tag_shaped(token)) {
          sink_.tag_shaped(token, line_at(at));
        }
        continue;
      }
      bracket_ = none;
      if (c == '\n' && !ends_at_feed) {
        continue;
      }
      return found + end_length;
    }
    at_ = base_ + from; // past the chunk by the length of an end read in its last bytes
    return none;
  }

  // Counts the line feeds of the chunk's blocks before block `block` into `counted_feeds_`.
  void count_feeds_before(std::size_t block) {
    if (counted_blocks_ < block) {
      counted_feeds_ += support::count_marks(feeds_ + counted_blocks_, block - counted_blocks_);
      counted_blocks_ = block;
    }
  }

  // Returns the number of the line that holds `at`, a position in the chunk; positions asked
  // about never move back within a chunk.
  std::uint64_t line_at(std::size_t at) {
    const std::size_t offset = at - base_;
    const std::size_t block = offset / block_bytes;
    count_feeds_before(block);
    const std::uint64_t before = feeds_[block] & ((std::uint64_t{1} << (offset % block_bytes)) - 1);
    return feeds_before_ + counted_feeds_ +
           support::count_marks(&before, 1) + 1;
  }

  std::string_view text_;
  TokenSink &sink_;

  State state_ = R == Rule::Prose ? State::Prose : State::Code;
  std::size_t at_ = 0;         // the next byte to read
  std::size_t bracket_ = none; // the '[' open in the current segment, if any

  std::size_t base_ = 0; // where the chunk starts
  std::size_t blocks_ = 0;
  std::uint64_t feeds_before_ = 0; // line feeds before the chunk
  std::size_t counted_blocks_ = 0; // blocks of the chunk whose feeds `counted_feeds_` holds
  std::uint64_t counted_feeds_ = 0;

  std::uint64_t raw_[support::ByteClasses::max_count * (chunk_blocks + 1)];
  const std::uint64_t *feeds_ = nullptr;
  const std::uint64_t *opens_ = nullptr;
  const std::uint64_t *closes_ = nullptr;
  std::uint64_t starts_[chunk_blocks];       // in code: where a comment or string starts
  std::uint64_t string_stops_[chunk_blocks]; // C-like, in a string: '"', '\\' and line feeds
  std::uint64_t ends_[chunk_blocks];         // the first byte of "*/" or of `"""`
  std::uint64_t single_ends_[chunk_blocks];  // the first byte of "'''"
  static constexpr std::uint64_t nothing_[chunk_blocks] = {};
};

template <Rule R> void walk(std::string_view text, TokenSink &sink) {
  Walk<R> walk(text, sink);
  walk.run();
}

} // namespace

void find_comment_tokens(std::string_view text, SourceKind kind, TokenSink &sink) {
  switch (rule_of(kind)) {
  case Rule::CLike:
    walk<Rule::CLike>(text, sink);
    return;
  case Rule::Python:
    walk<Rule::Python>(text, sink);
    return;
  case Rule::Hash:
    walk<Rule::Hash>(text, sink);
    return;
  case Rule::Tla:
    walk<Rule::Tla>(text, sink);
    return;
  case Rule::Prose:
    walk<Rule::Prose>(text, sink);
    return;
  }
}

} // namespace varnel::scan
