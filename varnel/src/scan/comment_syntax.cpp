#include "scan/comment_syntax.hpp"

#include "support/byte_search.hpp"

namespace varnel::scan {

using filetype::SourceKind;

namespace {

constexpr std::string_view triple_quote_text(TripleQuote quote) {
  return quote == TripleQuote::Double ? std::string_view("\"\"\"") : std::string_view("'''");
}

bool starts_triple(std::string_view line, std::size_t at, char quote) {
  return at + 2 < line.size() && line[at] == quote && line[at + 1] == quote &&
         line[at + 2] == quote;
}

// Ends the line's segments with the one that runs from `from` to the end of the line.
std::string_view last_segment(SegmentCursor &cursor, std::size_t from) {
  cursor.done = true;
  return cursor.line.substr(from);
}

// Returns the segment from `from` to just past the close at `close` (of `delimiter_size` bytes)
// and resumes after it.
std::string_view closed_segment(SegmentCursor &cursor, std::size_t from, std::size_t close,
                                std::size_t delimiter_size) {
  cursor.next = close + delimiter_size;
  return cursor.line.substr(from, cursor.next - from);
}

std::optional<std::string_view> no_more_segments(SegmentCursor &cursor) {
  cursor.done = true;
  return std::nullopt;
}

// A block comment never stays open across a segment that the cursor hands out mid-line, so an
// open block at the cursor always began on an earlier line and its segment starts here.
std::optional<std::string_view> next_c_segment(SegmentCursor &cursor, bool &in_block_comment) {
  const std::string_view line = cursor.line;
  const char *const data = line.data();
  const std::size_t size = line.size();
  std::size_t i = cursor.next;
  if (in_block_comment) {
    const std::size_t close = line.find("*/", i);
    if (close == std::string_view::npos) {
      return last_segment(cursor, i);
    }
    in_block_comment = false;
    return closed_segment(cursor, i, close, 2);
  }
  // Outside a string a vector search passes over the bytes that cannot change the state, which
  // keeps this rule near the speed of a plain byte search on ordinary code.
  while (i < size) {
    i = support::find_any_of_three(line, i, '/', '"', '"');
    if (i == size) {
      break;
    }
    if (data[i] == '"') {
      ++i;
      while (i < size) {
        const char c = data[i];
        if (c == '\\' && i + 1 < size) {
          i += 2;
          continue;
        }
        ++i;
        if (c == '"') {
          break;
        }
      }
      continue;
    }
    if (i + 1 < size && data[i + 1] == '/') {
      return last_segment(cursor, i);
    }
    if (i + 1 < size && data[i + 1] == '*') {
      const std::size_t close = line.find("*/", i + 2);
      if (close == std::string_view::npos) {
        in_block_comment = true;
        return last_segment(cursor, i);
      }
      return closed_segment(cursor, i, close, 2);
    }
    ++i;
  }
  return no_more_segments(cursor);
}

std::optional<std::string_view> next_python_segment(SegmentCursor &cursor,
                                                    std::optional<TripleQuote> &open_triple_quote) {
  const std::string_view line = cursor.line;
  std::size_t i = cursor.next;
  if (open_triple_quote) {
    const std::string_view delimiter = triple_quote_text(*open_triple_quote);
    const std::size_t close = line.find(delimiter, i);
    if (close == std::string_view::npos) {
      return last_segment(cursor, i);
    }
    open_triple_quote.reset();
    return closed_segment(cursor, i, close, delimiter.size());
  }
  const char *const data = line.data();
  const std::size_t size = line.size();
  while (i < size) {
    i = support::find_any_of_three(line, i, '#', '"', '\'');
    if (i == size) {
      break;
    }
    const char c = data[i];
    if (c == '#') {
      return last_segment(cursor, i);
    }
    if (!starts_triple(line, i, c)) {
      ++i;
      continue;
    }
    const TripleQuote quote = c == '"' ? TripleQuote::Double : TripleQuote::Single;
    const std::string_view delimiter = triple_quote_text(quote);
    const std::size_t close = line.find(delimiter, i + 3);
    if (close == std::string_view::npos) {
      open_triple_quote = quote;
      return last_segment(cursor, i);
    }
    return closed_segment(cursor, i, close, delimiter.size());
  }
  return no_more_segments(cursor);
}

// Serves the rules whose only segment runs from the first `marker` to the end of the line.
std::optional<std::string_view> next_marked_segment(SegmentCursor &cursor,
                                                    std::string_view marker) {
  const std::size_t at = cursor.line.find(marker);
  if (at == std::string_view::npos) {
    return no_more_segments(cursor);
  }
  return last_segment(cursor, at);
}

} // namespace

std::optional<std::string_view> next_comment_segment(SegmentCursor &cursor, SourceKind kind,
                                                     CommentState &state) {
  if (cursor.done) {
    return std::nullopt;
  }
  switch (kind) {
  case SourceKind::Rust:
  case SourceKind::CLike:
  case SourceKind::JsTs:
    return next_c_segment(cursor, state.in_block_comment);
  case SourceKind::Python:
    return next_python_segment(cursor, state.open_triple_quote);
  case SourceKind::CMake:
  case SourceKind::Yaml:
  case SourceKind::Shell:
    return next_marked_segment(cursor, "#");
  case SourceKind::Markdown:
    return last_segment(cursor, 0);
  case SourceKind::Tla:
    return next_marked_segment(cursor, "\\*");
  }
  return no_more_segments(cursor);
}

} // namespace varnel::scan
