#include "scan/comment_syntax.hpp"

#include <cstddef>

namespace varnel::scan {

using filetype::SourceKind;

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
  const char *const data = line.data();
  const std::size_t size = line.size();
  std::size_t block_start = 0;
  std::size_t i = 0;
  // Each state runs its own tight loop over the bytes that cannot change it, which keeps this rule
  // near the speed of a plain byte search on ordinary code.
  while (i < size) {
    if (in_block_comment) {
      const std::size_t close = line.find("*/", i);
      if (close == std::string_view::npos) {
        break;
      }
      out.push_back(line.substr(block_start, close + 2 - block_start));
      in_block_comment = false;
      i = close + 2;
      continue;
    }
    while (i < size && data[i] != '/' && data[i] != '"') {
      ++i;
    }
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
      out.push_back(line.substr(i));
      return;
    }
    if (i + 1 < size && data[i + 1] == '*') {
      in_block_comment = true;
      block_start = i;
      i += 2;
      continue;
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
  const char *const data = line.data();
  const std::size_t size = line.size();
  while (i < size) {
    while (i < size && data[i] != '#' && data[i] != '"' && data[i] != '\'') {
      ++i;
    }
    if (i == size) {
      return;
    }
    const char c = data[i];
    if (c == '#') {
      out.push_back(line.substr(i));
      return;
    }
    if (!starts_triple(line, i, c)) {
      ++i;
      continue;
    }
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
