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
constexpr std::size_t chunk_bytes = chunk_blocks * block_bytes;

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

// The classes every rule marks come first: line feeds and both brackets. Prose, dense with
// brackets, also marks the two bytes of "->" so that most of its bracketed text is passed over
// without a look; in code the few bracketed texts inside comments are looked at one by one, which
// costs less than two more classes over every byte.
constexpr std::size_t feed_class = 0;
constexpr std::size_t open_class = 1;
constexpr std::size_t close_class = 2;
constexpr std::size_t first_rule_class = 3;

constexpr bool marks_arrows(Rule rule) { return rule == Rule::Prose; }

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
    return {{'\n', '[', ']', '-', '>'}, 5};
  }
  return {};
}

// Returns the marks of `marks` (one word per block, with one block more than asked about) moved
// down by `by` places: bit i tells whether byte i + `by` is marked.
std::uint64_t marks_after(const std::uint64_t *marks, std::size_t block, unsigned by) {
  return marks[block] >> by | marks[block + 1] << (64 - by);
}

// Returns, for the runs of bytes between marks of `stops`, the stop that ends each run holding a
// mark of `starts`: adding a one where a run starts carries through the run's unmarked bytes and
// comes to rest on the stop after it. A start on a stop itself marks that stop.
std::uint64_t stops_after(std::uint64_t starts, std::uint64_t stops) {
  return (starts + ~stops) & stops;
}

std::size_t highest_bit(std::uint64_t bits) {
  return 63 - static_cast<std::size_t>(std::countl_zero(bits));
}

template <Rule R> class Walk {
public:
  Walk(std::string_view text, TokenSink &sink) : text_(text), sink_(sink) {}

  void run() {
    for (base_ = 0; base_ < text_.size(); base_ += blocks_ * block_bytes) {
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
    // The walk between two classifications leaves the memory idle, so the next chunk is asked for
    // now; a text read long before is often no longer in the nearer caches.
#if defined(__GNUC__) || defined(__clang__)
    const std::size_t next_chunk = base_ + chunk_bytes;
    for (std::size_t at = next_chunk; at < std::min(text_.size(), next_chunk + chunk_bytes);
         at += block_bytes) {
      __builtin_prefetch(text_.data() + at);
    }
#endif
    support::classify_blocks(text_, base_, stride, classes, raw_);
    feeds_ = raw_ + feed_class * stride;
    opens_ = raw_ + open_class * stride;
    closes_ = raw_ + close_class * stride;
    const auto rule_class = [this, stride](std::size_t index) {
      return raw_ + (first_rule_class + index) * stride;
    };
    for (std::size_t b = 0; b < blocks_; ++b) {
      if constexpr (R == Rule::CLike) {
        const std::uint64_t *const slashes = rule_class(0);
        const std::uint64_t *const quotes = rule_class(1);
        const std::uint64_t *const backslashes = rule_class(2);
        const std::uint64_t *const stars = rule_class(3);
        const std::uint64_t slash_next = marks_after(slashes, b, 1);
        starts_[b] = quotes[b] | (slashes[b] & (slash_next | marks_after(stars, b, 1)));
        string_stops_[b] = quotes[b] | backslashes[b] | feeds_[b];
        ends_[b] = stars[b] & slash_next;
      } else if constexpr (R == Rule::Python) {
        const std::uint64_t *const hashes = rule_class(0);
        const std::uint64_t *const doubles = rule_class(1);
        const std::uint64_t *const singles = rule_class(2);
        const std::uint64_t triple_double =
            doubles[b] & marks_after(doubles, b, 1) & marks_after(doubles, b, 2);
        const std::uint64_t triple_single =
            singles[b] & marks_after(singles, b, 1) & marks_after(singles, b, 2);
        starts_[b] = hashes[b] | triple_double | triple_single;
        ends_[b] = triple_double;
        single_ends_[b] = triple_single;
      } else if constexpr (R == Rule::Hash) {
        starts_[b] = rule_class(0)[b];
      } else if constexpr (R == Rule::Tla) {
        starts_[b] = rule_class(0)[b] & marks_after(rule_class(1), b, 1);
      } else {
        arrows_[b] = rule_class(0)[b] & marks_after(rule_class(1), b, 1);
      }
    }
  }

  // Returns the first position at or after `from` (relative to the chunk) marked in `marks`, or
  // none within the chunk.
  std::size_t next_in(const std::uint64_t *marks, std::size_t from) const {
    std::size_t b = from / block_bytes;
    if (b >= blocks_) {
      return none;
    }
    std::uint64_t bits = marks[b] & (~std::uint64_t{0} << (from % block_bytes));
    while (bits == 0) {
      if (++b == blocks_) {
        return none;
      }
      bits = marks[b];
    }
    return b * block_bytes + static_cast<std::size_t>(std::countr_zero(bits));
  }

  // Walks from `at_` to the end of the chunk, or past it where the last pattern read reaches into
  // the next chunk. Each state jumps straight to the next, so that the walk keeps its state in
  // the place it runs at and stores it only when the chunk ends.
  void walk_chunk() {
    const std::size_t end = blocks_ * block_bytes;
    std::size_t from = at_ - base_; // the next byte to read, relative to the chunk
    std::size_t found = none;
    std::size_t end_length = 0;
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
    found = next_in(starts_, from);
    if (found == none) {
      return stop(State::Code, std::max(from, end));
    }
    if constexpr (R == Rule::CLike) {
      if (text_[base_ + found] == '"') {
        from = found + 1;
        goto string;
      }
      from = found + 2;
      if (text_[base_ + found + 1] == '/') {
        goto line_comment;
      }
      goto block_comment;
    } else if constexpr (R == Rule::Python) {
      const char c = text_[base_ + found];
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

  string:
    // A backslash escapes the next byte only when that byte is on the same line.
    while (true) {
      found = next_in(string_stops_, from);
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

    // A comment runs from `from` to the first mark of its end, after which the walk goes on
    // `end_length` bytes later.
  line_comment:
    found = next_in(feeds_, from);
    end_length = 1;
    if (found == none) {
      return stop_in_comment(State::LineComment, from);
    }
    goto comment_end;

  block_comment:
    found = next_in(ends_, from);
    end_length = 2;
    if (found == none) {
      return stop_in_comment(State::BlockComment, from);
    }
    goto comment_end;

  triple_double:
    found = next_in(ends_, from);
    end_length = 3;
    if (found == none) {
      return stop_in_comment(State::TripleDouble, from);
    }
    goto comment_end;

  triple_single:
    found = next_in(single_ends_, from);
    end_length = 3;
    if (found == none) {
      return stop_in_comment(State::TripleSingle, from);
    }
    goto comment_end;

  comment_end:
    tokens_between(from, found);
    bracket_ = none;
    arrow_after_bracket_ = false;
    from = found + end_length;
    goto code;

  prose:
    stop_in_comment(State::Prose, from);
  }

  // Leaves the chunk in `state`, to go on at `from` (relative to the chunk) in the next one.
  void stop(State state, std::size_t from) {
    state_ = state;
    at_ = base_ + from;
  }

  // Leaves the chunk inside a comment that goes on past it, having handed out its tokens so far.
  void stop_in_comment(State state, std::size_t from) {
    const std::size_t end = blocks_ * block_bytes;
    tokens_between(from, end);
    stop(state, std::max(from, end));
  }

  // Hands out the tag-shaped tokens that end between `from` and `to` (relative to the chunk)
  // within one comment, a word at a time: a ']' ends a token when the mark before it among the
  // brackets and line feeds is a '['; where arrows are marked, only when an arrow lies between the
  // two. `bracket_` and `arrow_after_bracket_` carry the '[' still open at `from`, and whether an
  // arrow followed it.
  void tokens_between(std::size_t from, std::size_t to) {
    if (from >= to) {
      return;
    }
    const std::size_t last = (to - 1) / block_bytes;
    std::uint64_t in_range = ~std::uint64_t{0} << (from % block_bytes);
    std::uint64_t entry = std::uint64_t{1} << (from % block_bytes); // where carried marks enter
    for (std::size_t b = from / block_bytes; b <= last;
         ++b, in_range = ~std::uint64_t{0}, entry = 1) {
      if (b == last && to % block_bytes != 0) {
        in_range &= (std::uint64_t{1} << (to % block_bytes)) - 1;
      }
      const std::uint64_t opens = opens_[b] & in_range;
      if (opens == 0 && bracket_ == none) {
        continue; // no token can end in this word, and none stays open after it
      }
      const std::uint64_t stops = opens | ((closes_[b] | feeds_[b]) & in_range);
      const std::uint64_t carried_open = bracket_ != none ? entry : 0;
      std::uint64_t ends = closes_[b] & stops_after(opens << 1 | carried_open, stops);
      std::uint64_t arrows = 0;
      if constexpr (marks_arrows(R)) {
        arrows = arrows_[b] & in_range;
        const std::uint64_t carried_arrow = arrow_after_bracket_ ? entry : 0;
        ends &= stops_after(arrows | carried_arrow, stops);
      }
      while (ends != 0) {
        const auto close = static_cast<std::size_t>(std::countr_zero(ends));
        ends &= ends - 1;
        const std::uint64_t before = stops & ((std::uint64_t{1} << close) - 1);
        const std::size_t open =
            before != 0 ? base_ + b * block_bytes + highest_bit(before) : bracket_;
        hand_out(open, base_ + b * block_bytes + close);
      }
      if (stops == 0) {
        arrow_after_bracket_ = arrow_after_bracket_ || arrows != 0;
        continue;
      }
      const std::size_t top = highest_bit(stops);
      const bool open_at_top = (opens >> top & 1) != 0;
      bracket_ = open_at_top ? base_ + b * block_bytes + top : none;
      arrow_after_bracket_ = open_at_top && (arrows >> top) != 0;
    }
  }

  // Hands out the token between the '[' at `open` and the ']' at `close` if it is tag-shaped.
  void hand_out(std::size_t open, std::size_t close) {
    const std::string_view token = text_.substr(open + 1, close - open - 1);
    if (is_tag_shaped(token)) {
      sink_.tag_shaped(token, line_at(close));
    }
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
    return feeds_before_ + counted_feeds_ + support::count_marks(&before, 1) + 1;
  }

  std::string_view text_;
  TokenSink &sink_;

  State state_ = R == Rule::Prose ? State::Prose : State::Code;
  std::size_t at_ = 0;               // the next byte to read
  std::size_t bracket_ = none;       // the '[' open in the current comment segment, if any
  bool arrow_after_bracket_ = false; // whether "->" follows that '['

  std::size_t base_ = 0; // where the chunk starts
  std::size_t blocks_ = 0;
  std::uint64_t feeds_before_ = 0; // line feeds before the chunk
  std::size_t counted_blocks_ = 0; // blocks of the chunk whose feeds `counted_feeds_` holds
  std::uint64_t counted_feeds_ = 0;

  std::uint64_t raw_[support::ByteClasses::max_count * (chunk_blocks + 1)];
  const std::uint64_t *feeds_ = nullptr;
  const std::uint64_t *opens_ = nullptr;
  const std::uint64_t *closes_ = nullptr;
  std::uint64_t arrows_[chunk_blocks];       // prose: the '-' of each "->"
  std::uint64_t starts_[chunk_blocks];       // in code: where a comment or string starts
  std::uint64_t string_stops_[chunk_blocks]; // C-like, in a string: '"', '\\' and line feeds
  std::uint64_t ends_[chunk_blocks];         // the first byte of "*/" or of `"""`
  std::uint64_t single_ends_[chunk_blocks];  // the first byte of "'''"
};

// Returns the position of the last ']' in `text` that closes a tag-shaped token, wherever it
// lies, or none: a token runs from a '[' to the next ']' with no '[' or line feed between. Looking
// back from the end costs a backward search and a glance at each bracket pair, so the walk, which
// costs far more a byte, can stop there: most files hold no tag at all, and most of the rest hold
// their last one well before their end.
std::size_t last_tag_shaped_close(std::string_view text) {
  std::size_t end = text.size(); // the bytes still to look at are those before `end`
  while (true) {
    const std::size_t close = support::find_last_byte(text.substr(0, end), ']');
    if (close == none) {
      return none;
    }
    std::size_t stop = close; // the byte before the token, once found
    while (stop > 0 && text[stop - 1] != '[' && text[stop - 1] != ']' && text[stop - 1] != '\n') {
      --stop;
    }
    if (stop == 0) {
      return none; // nothing before it can open or close a token
    }
    --stop;
    if (text[stop] == '[' && is_tag_shaped(text.substr(stop + 1, close - stop - 1))) {
      return close;
    }
    // A ']' before the token may close one of its own.
    end = text[stop] == ']' ? stop + 1 : stop;
  }
}

template <Rule R> void walk(std::string_view text, TokenSink &sink) {
  Walk<R> walk(text, sink);
  walk.run();
}

} // namespace

void find_comment_tokens(std::string_view text, SourceKind kind, TokenSink &sink) {
  // Cut after that ']', the text yields the same tokens: any pattern the walk looks for ("//",
  // "*/", a quote, an escape) that would reach past the cut needs a byte other than ']' there.
  const std::size_t last_close = last_tag_shaped_close(text);
  if (last_close == none) {
    return;
  }
  text = text.substr(0, last_close + 1);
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
