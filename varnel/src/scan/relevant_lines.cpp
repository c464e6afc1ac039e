#include "scan/relevant_lines.hpp"

#include <algorithm>

#include "support/byte_search.hpp"

namespace varnel::scan {

namespace {

std::size_t find_from(NextOccurrence &next, std::string_view text, std::size_t from) {
  // npos compares above every position, so a pattern found nowhere is never searched again.
  if (!next.known || next.at < from) {
    next.at = support::find_text(text, next.pattern, from);
    next.known = true;
  }
  return next.at;
}

} // namespace

std::size_t next_relevant_byte(RelevantLineFinder &finder, std::string_view text, std::size_t from,
                               SourceKind kind, const CommentState &state) {
  // Every record needs a '[', so past the last one nothing is left to find whatever the state.
  const std::size_t bracket = find_from(finder.bracket, text, from);
  if (bracket == std::string_view::npos) {
    return bracket;
  }
  // Besides a '[', only the opening or closing of a multi-line comment or string matters; where
  // such a pattern sits inside a string or a line comment, reading its line tells so.
  switch (kind) {
  case SourceKind::Rust:
  case SourceKind::CLike:
  case SourceKind::JsTs:
    return std::min(
        bracket,
        find_from(state.in_block_comment ? finder.block_close : finder.block_open, text, from));
  case SourceKind::Python:
    if (state.open_triple_quote) {
      return std::min(bracket, find_from(*state.open_triple_quote == TripleQuote::Double
                                             ? finder.triple_double
                                             : finder.triple_single,
                                         text, from));
    }
    return std::min({bracket, find_from(finder.triple_double, text, from),
                     find_from(finder.triple_single, text, from)});
  case SourceKind::Markdown:
  case SourceKind::CMake:
  case SourceKind::Yaml:
  case SourceKind::Shell:
  case SourceKind::Tla:
    // These rules keep no state.
    return bracket;
  }
  return from;
}

} // namespace varnel::scan
