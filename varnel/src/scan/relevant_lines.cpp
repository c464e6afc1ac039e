#include "scan/relevant_lines.hpp"

#include <algorithm>
#include <cstring>

#include "support/byte_search.hpp"

namespace varnel::scan {

using filetype::SourceKind;

namespace {

constexpr std::size_t none = std::string_view::npos;

std::size_t find_from(NextOccurrence &next, std::string_view text, std::size_t from) {
  // npos compares above every position, so a pattern found nowhere is never searched again.
  if (!next.known || next.at < from) {
    next.at = next.alternative.empty()
                  ? support::find_text(text, next.pattern, from)
                  : support::find_either_text(text, next.pattern, next.alternative, from);
    next.known = true;
  }
  return next.at;
}

// Returns the first '[' at or after `from` whose line also holds `marker`, the byte every comment
// starting on that line begins with, or npos; stops early, returning the position, once it passes
// `stop`. `from` must be the start of a line. Code lines with brackets (indexing, lists) are common
// and cannot hold a tag unless a comment starts on them.
std::size_t find_marked_bracket(NextOccurrence &bracket, std::string_view text, std::size_t from,
                                char marker, std::size_t stop) {
  while (true) {
    const std::size_t at = find_from(bracket, text, from);
    if (at == none || at >= stop) {
      return at;
    }
    const std::size_t feed = support::find_last_byte(text.substr(from, at - from), '\n');
    const std::size_t line_start = feed == none ? from : from + feed + 1;
    const std::size_t line_end = std::min(text.find('\n', at), text.size());
    if (std::memchr(text.data() + line_start, marker, line_end - line_start) != nullptr) {
      return at;
    }
    if (line_end == text.size()) {
      return none;
    }
    from = line_end + 1;
  }
}

} // namespace

std::size_t next_relevant_byte(RelevantLineFinder &finder, std::string_view text, std::size_t from,
                               SourceKind kind, const CommentState &state) {
  // Every record needs a '[', so past the last one nothing is left to find whatever the state.
  const std::size_t bracket = find_from(finder.bracket, text, from);
  if (bracket == none) {
    return bracket;
  }
  // Besides a '[' inside a comment, only the opening or closing of a multi-line comment or string
  // matters; where such a pattern sits inside a string or a line comment, reading its line tells.
  switch (kind) {
  case SourceKind::Rust:
  case SourceKind::CLike:
  case SourceKind::JsTs: {
    if (state.in_block_comment) {
      return std::min(bracket, find_from(finder.block_close, text, from));
    }
    const std::size_t open = find_from(finder.block_open, text, from);
    return std::min(open, find_marked_bracket(finder.bracket, text, from, '/', open));
  }
  case SourceKind::Python: {
    if (state.open_triple_quote) {
      return std::min(bracket, find_from(*state.open_triple_quote == TripleQuote::Double
                                             ? finder.triple_double
                                             : finder.triple_single,
                                         text, from));
    }
    const std::size_t open = find_from(finder.triple_either, text, from);
    return std::min(open, find_marked_bracket(finder.bracket, text, from, '#', open));
  }
  case SourceKind::CMake:
  case SourceKind::Yaml:
  case SourceKind::Shell:
    // These rules keep no state.
    return find_marked_bracket(finder.bracket, text, from, '#', none);
  case SourceKind::Tla:
    return find_marked_bracket(finder.bracket, text, from, '\\', none);
  case SourceKind::Markdown:
    return bracket;
  }
  return from;
}

} // namespace varnel::scan
