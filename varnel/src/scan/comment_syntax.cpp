#include "scan/comment_syntax.hpp"

#include <cstddef>

namespace varnel::scan {

namespace {

constexpr std::string_view triple_quote_text(TripleQuote quote) {
  return quote == TripleQuote::Double ? std::string_view("\"\"\"") : std::string_view("'''");
}

void hash_segments(std::string_view line, SegmentBuffer &out) {
  const std::size_t hash = line.find('#');
  if (hash != std::string_view::npos) {
    out.push_back(line.substr(hash));
  }
}

void tla_segments(std::string_view line, SegmentBuffer &out) {
  const std::size_t marker = line.find("\\*");
  if (marker != std::string_view::npos) {
    out.push_back(line.substr(marker));
  }
}

bool starts_triple(std::string_view line, std::size_t at, char quote) {
  return at + 2 < line.size() && line[at] == quote && line[at + 1] == quote &&
         line[at + 2] == quote;
}

} // namespace

void c_comment_segments(std::string_view line, bool &in_block_comment, SegmentBuffer &out) {
  const std::size_t size = line.size();
  std::size_t block_start = 0;
  bool in_string = false;
  std::size_t i = 0;
  while (i < size) {
    if (in_block_comment) {
      // A closing "*/" needs its '*' first, so hop between asterisks rather than testing bytes.
      const std::size_t star = line.find('*', i);
      if (star == std::string_view::npos || star + 1 >= size) {
        break;
      }
      if (line[star + 1] == '/') {
        out.push_back(line.substr(block_start, star + 2 - block_start));
        in_block_comment = false;
        i = star + 2;
      } else {
        i = star + 1;
      }
      continue;
    }
    const char c = line[i];
    if (in_string) {
      if (c == '\\' && i + 1 < size) {
        i += 2;
      } else {
        if (c == '"') {
          in_string = false;
        }
        ++i;
      }
      continue;
    }
    if (c == '/' && i + 1 < size) {
      if (line[i + 1] == '/') {
        out.push_back(line.substr(i));
        return;
      }
      if (line[i + 1] == '*') {
        in_block_comment = true;
        block_start = i;
        i += 2;
        continue;
      }
    } else if (c == '"') {
      in_string = true;
    }
    ++i;
  }
  if (in_block_comment) {
    out.push_back(line.substr(block_start));
  }
}

void python_comment_segments(std::string_view line, std::optional<TripleQuote> &open_triple_quote,
                             SegmentBuffer &out) {
  std::size_t i = 0;
  if (open_triple_quote) {
    const std::string_view delimiter = triple_quote_text(*open_triple_quote);
    const std::size_t close = line.find(delimiter);
    if (close == std::string_view::npos) {
      out.push_back(line);
      return;
    }
    i = close + delimiter.size();
    out.push_back(line.substr(0, i));
    open_triple_quote.reset();
  }
  const std::size_t size = line.size();
  while (i < size) {
    const char c = line[i];
    if (c == '#') {
      out.push_back(line.substr(i));
      return;
    }
    if ((c == '"' || c == '\'') && starts_triple(line, i, c)) {
      const TripleQuote quote = c == '"' ? TripleQuote::Double : TripleQuote::Single;
      const std::string_view delimiter = triple_quote_text(quote);
      const std::size_t close = line.find(delimiter, i + 3);
      if (close == std::string_view::npos) {
        out.push_back(line.substr(i));
        open_triple_quote = quote;
        return;
      }
      const std::size_t end = close + delimiter.size();
      out.push_back(line.substr(i, end - i));
      i = end;
      continue;
    }
    ++i;
  }
}

void comment_segments(std::string_view line, SourceKind kind, CommentState &state,
                      SegmentBuffer &out) {
  out.clear();
  switch (kind) {
  case SourceKind::Rust:
  case SourceKind::CLike:
  case SourceKind::JsTs:
    c_comment_segments(line, state.in_block_comment, out);
    return;
  case SourceKind::Python:
    python_comment_segments(line, state.open_triple_quote, out);
    return;
  case SourceKind::CMake:
  case SourceKind::Yaml:
  case SourceKind::Shell:
    hash_segments(line, out);
    return;
  case SourceKind::Markdown:
    out.push_back(line);
    return;
  case SourceKind::Tla:
    tla_segments(line, out);
    return;
  }
}

} // namespace varnel::scan
