#include "manifest/toml_text.hpp"

#include <fmt/format.h>

namespace varnel::manifest {
namespace {

constexpr std::size_t npos = std::string_view::npos;

bool is_continuation_byte(char c) { return (static_cast<unsigned char>(c) & 0xc0) == 0x80; }

std::optional<std::string_view> source_line(std::string_view text, std::size_t number) {
  std::size_t start = 0;
  for (std::size_t line = 1; line < number; ++line) {
    const std::size_t end = text.find('\n', start);
    if (end == npos) {
      return std::nullopt;
    }
    start = end + 1;
  }
  if (start == text.size() && number > 1) {
    return std::nullopt;
  }
  std::string_view line = text.substr(start, text.find('\n', start) - start);
  if (!line.empty() && line.back() == '\r') {
    line.remove_suffix(1);
  }
  return line;
}

// Keeps tabs so that the caret lines up under the column however the terminal shows them;
// columns count characters, so continuation bytes take no room.
std::string caret_line(std::string_view line, std::size_t column) {
  std::string pad;
  std::size_t seen = 0;
  for (const char c : line) {
    if (is_continuation_byte(c)) {
      continue;
    }
    if (++seen >= column) {
      break;
    }
    pad += c == '\t' ? '\t' : ' ';
  }
  // A fault at the end of the input sits past the line's last character.
  for (; seen + 1 < column; ++seen) {
    pad += ' ';
  }
  return pad + "^";
}

bool is_bare_key_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-';
}

// Returns the end of the key part (bare or quoted) that starts at `i`, or npos when none does.
std::size_t key_part_end(std::string_view text, std::size_t i) {
  if (i >= text.size()) {
    return npos;
  }
  const char open = text[i];
  if (is_bare_key_char(open)) {
    while (i < text.size() && is_bare_key_char(text[i])) {
      ++i;
    }
    return i;
  }
  if (open != '"' && open != '\'') {
    return npos;
  }
  for (++i; i < text.size() && text[i] != '\n'; ++i) {
    if (text[i] == open) {
      return i + 1;
    }
    if (open == '"' && text[i] == '\\') {
      ++i;
    }
  }
  return npos;
}

std::size_t skip_blanks(std::string_view text, std::size_t i) {
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
    ++i;
  }
  return i;
}

TextPosition position_of(std::string_view text, std::size_t offset) {
  TextPosition where{1, 1};
  for (std::size_t i = 0; i < offset; ++i) {
    if (text[i] == '\n') {
      ++where.line;
      where.column = 1;
    } else if (!is_continuation_byte(text[i])) {
      ++where.column;
    }
  }
  return where;
}

} // namespace

std::string locate_in_text(std::string_view text, TextPosition where, std::string_view reason) {
  if (where.line == 0) {
    return std::string(reason);
  }
  std::string message = fmt::format("line {}, column {}: {}", where.line, where.column, reason);
  if (const auto line = source_line(text, where.line)) {
    message += fmt::format("\n    {}\n    {}\n", *line, caret_line(*line, where.column));
  }
  return message;
}

std::optional<TextPosition> find_overdeep_key(std::string_view text, std::size_t max_parts) {
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t start = i;
    std::size_t end = key_part_end(text, i);
    if (end == npos) {
      // An unclosed quote holds no key on the rest of its line.
      const bool quote = text[i] == '"' || text[i] == '\'';
      i = quote ? std::min(text.find('\n', i), text.size()) : i + 1;
      continue;
    }
    std::size_t parts = 1;
    while (true) {
      const std::size_t dot = skip_blanks(text, end);
      if (dot >= text.size() || text[dot] != '.') {
        break;
      }
      const std::size_t next = key_part_end(text, skip_blanks(text, dot + 1));
      if (next == npos) {
        break;
      }
      if (++parts > max_parts) {
        return position_of(text, start);
      }
      end = next;
    }
    i = end;
  }
  return std::nullopt;
}

} // namespace varnel::manifest
