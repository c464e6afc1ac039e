#include "symbols/symbol_text.hpp"

#include <optional>

namespace varnel::symbols {

namespace {

struct Decoded {
  char32_t code_point;
  std::size_t length;
};

// Decodes one UTF-8 sequence at the start of `text`; none for a malformed, overlong or surrogate
// sequence.
std::optional<Decoded> decode_utf8(std::string_view text) {
  if (text.empty()) {
    return std::nullopt;
  }
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) {
    return Decoded{lead, 1};
  }
  std::size_t length = 0;
  char32_t code_point = 0;
  char32_t minimum = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2;
    code_point = lead & 0x1F;
    minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    code_point = lead & 0x0F;
    minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    code_point = lead & 0x07;
    minimum = 0x10000;
  } else {
    return std::nullopt;
  }
  if (text.size() < length) {
    return std::nullopt;
  }
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) {
      return std::nullopt;
    }
    code_point = (code_point << 6) | (byte(i) & 0x3F);
  }
  if (code_point < minimum || code_point > 0x10FFFF ||
      (code_point >= 0xD800 && code_point <= 0xDFFF)) {
    return std::nullopt;
  }
  return Decoded{code_point, length};
}

bool is_valid_utf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    const auto decoded = decode_utf8(text.substr(i));
    if (!decoded) {
      return false;
    }
    i += decoded->length;
  }
  return true;
}

// The characters with the Unicode White_Space property.
bool is_unicode_whitespace(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

// Returns the length of the UTF-8 sequence that ends at `end` when it decodes cleanly, else 0.
std::size_t sequence_ending_at(std::string_view text, std::size_t end, char32_t &code_point) {
  std::size_t start = end;
  while (start > 0 && end - start < 4) {
    --start;
    if ((static_cast<unsigned char>(text[start]) & 0xC0) != 0x80) {
      const auto decoded = decode_utf8(text.substr(start, end - start));
      if (decoded && decoded->length == end - start) {
        code_point = decoded->code_point;
        return decoded->length;
      }
      return 0;
    }
  }
  return 0;
}

std::string_view first_line(std::string_view text) {
  std::string_view line = text.substr(0, text.find('\n'));
  if (line.size() < text.size() && !line.empty() && line.back() == '\r') {
    line.remove_suffix(1);
  }
  return line;
}

template <typename LineFn> void for_each_line(std::string_view text, LineFn &&on_line) {
  std::size_t number = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t feed = text.find('\n', start);
    const std::size_t end = feed == std::string_view::npos ? text.size() : feed;
    ++number;
    on_line(number, text.substr(start, end - start));
    if (feed == std::string_view::npos) {
      break;
    }
    start = feed + 1;
  }
}

} // namespace

std::string_view checked_utf8_slice(std::string_view text, std::uint32_t start, std::uint32_t end) {
  if (start > end || end > text.size()) {
    return {};
  }
  const std::string_view slice = text.substr(start, end - start);
  return is_valid_utf8(slice) ? slice : std::string_view{};
}

std::string_view trim_unicode_whitespace(std::string_view text) {
  while (!text.empty()) {
    const auto decoded = decode_utf8(text);
    if (!decoded || !is_unicode_whitespace(decoded->code_point)) {
      break;
    }
    text.remove_prefix(decoded->length);
  }
  while (!text.empty()) {
    char32_t code_point = 0;
    const std::size_t length = sequence_ending_at(text, text.size(), code_point);
    if (length == 0 || !is_unicode_whitespace(code_point)) {
      break;
    }
    text.remove_suffix(length);
  }
  return text;
}

std::string label_from_text(std::string_view node_text) {
  constexpr std::size_t max_characters = 40;
  const std::string_view line = trim_unicode_whitespace(first_line(node_text));
  std::size_t characters = 0;
  std::size_t i = 0;
  while (i < line.size()) {
    if (characters == max_characters) {
      return std::string(line.substr(0, i)) + "\u2026";
    }
    const auto decoded = decode_utf8(line.substr(i));
    i += decoded ? decoded->length : 1;
    ++characters;
  }
  return std::string(line);
}

std::size_t count_lines(std::string_view text) {
  std::size_t lines = 0;
  for_each_line(text, [&](std::size_t number, std::string_view) { lines = number; });
  return lines;
}

void insert_blank_lines(std::string_view text, std::set<std::size_t> &blank_lines) {
  for_each_line(text, [&](std::size_t number, std::string_view line) {
    if (trim_unicode_whitespace(line).empty()) {
      blank_lines.insert(blank_lines.end(), number);
    }
  });
}

} // namespace varnel::symbols
