#include "support/white_space.hpp"

#include <cstdint>
#include <cstring>

namespace varnel::support {

// Every White_Space character outside ASCII starts with a lead byte (C2, E1, E2, E3) that never
// occurs inside another character, so matching raw bytes cannot mistake the tail of one character
// for another, and no decoding is needed.
std::size_t leading_white_space_length(std::string_view text) {
  if (text.empty()) {
    return 0;
  }
  const auto *b = reinterpret_cast<const unsigned char *>(text.data());
  const std::size_t n = text.size();
  switch (b[0]) {
  case 0x09:
  case 0x0A:
  case 0x0B:
  case 0x0C:
  case 0x0D:
  case 0x20:
    return 1;
  case 0xC2: // U+0085, U+00A0
    return n >= 2 && (b[1] == 0x85 || b[1] == 0xA0) ? 2 : 0;
  case 0xE1: // U+1680
    return n >= 3 && b[1] == 0x9A && b[2] == 0x80 ? 3 : 0;
  case 0xE2:
    if (n < 3) {
      return 0;
    }
    if (b[1] == 0x80) { // U+2000..U+200A, U+2028, U+2029, U+202F
      const unsigned char c = b[2];
      return (c >= 0x80 && c <= 0x8A) || c == 0xA8 || c == 0xA9 || c == 0xAF ? 3 : 0;
    }
    return b[1] == 0x81 && b[2] == 0x9F ? 3 : 0; // U+205F
  case 0xE3:                                     // U+3000
    return n >= 3 && b[1] == 0x80 && b[2] == 0x80 ? 3 : 0;
  default:
    return 0;
  }
}

std::size_t trailing_white_space_length(std::string_view text) {
  for (std::size_t length = 1; length <= 3 && length <= text.size(); ++length) {
    const std::string_view tail = text.substr(text.size() - length);
    if (leading_white_space_length(tail) == length) {
      return length;
    }
  }
  return 0;
}

bool contains_white_space(std::string_view text) {
  // Eight bytes at a time first: a word of printable ASCII, the usual case, holds none. Taking '!'
  // from every byte sets the top bit of the lowest byte below it (the borrow may set more above,
  // which only sends the word to the byte loop), and bytes outside ASCII have theirs set already.
  constexpr std::uint64_t ones = 0x0101010101010101;
  constexpr std::uint64_t tops = 0x8080808080808080;
  std::size_t i = 0;
  for (; i + sizeof(std::uint64_t) <= text.size(); i += sizeof(std::uint64_t)) {
    std::uint64_t word = 0;
    std::memcpy(&word, text.data() + i, sizeof word);
    if (((word - ones * '!') | word) & tops) {
      break;
    }
  }
  for (; i < text.size(); ++i) {
    // An ASCII byte is told by itself; only the lead byte of a longer character needs a look at
    // the bytes after it.
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80 ? byte == ' ' || (byte >= '\t' && byte <= '\r')
                    : leading_white_space_length(text.substr(i)) != 0) {
      return true;
    }
  }
  return false;
}

std::string_view trim_white_space(std::string_view text) {
  while (const std::size_t length = leading_white_space_length(text)) {
    text.remove_prefix(length);
  }
  while (const std::size_t length = trailing_white_space_length(text)) {
    text.remove_suffix(length);
  }
  return text;
}

bool is_white_space_only(std::string_view text) {
  // Most texts start with a printable character, often after spaces or tabs, which this loop and
  // the first test after it answer for alone.
  std::size_t indent = 0;
  while (indent < text.size() && (text[indent] == ' ' || text[indent] == '\t')) {
    ++indent;
  }
  text.remove_prefix(indent);
  while (!text.empty()) {
    const auto byte = static_cast<unsigned char>(text.front());
    if (byte > ' ' && byte < 0x7F) {
      return false;
    }
    const std::size_t length = leading_white_space_length(text);
    if (length == 0) {
      return false;
    }
    text.remove_prefix(length);
  }
  return true;
}

} // namespace varnel::support
