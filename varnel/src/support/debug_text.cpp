/*
 * Builds a quoted, escaped display form of a text: quote_debug walks the bytes, sends each ASCII
 * byte to append_ascii, copies each well-formed UTF-8 sequence whole, and writes any other byte as
 * "\x" with two upper-case hex digits.
 */
#include "support/debug_text.hpp"

#include "support/utf8.hpp"

#include <cstddef>

namespace varnel::support {

namespace {

constexpr std::string_view hex_digits = "0123456789abcdef";
constexpr std::string_view upper_hex_digits = "0123456789ABCDEF";

void append_ascii(std::string &out, unsigned char byte) {
  switch (byte) {
  case '"':
    out += "\\\"";
    break;
  case '\\':
    out += "\\\\";
    break;
  case '\n':
    out += "\\n";
    break;
  case '\r':
    out += "\\r";
    break;
  case '\t':
    out += "\\t";
    break;
  case '\0':
    out += "\\0";
    break;
  default:
    if (byte < 0x20 || byte == 0x7f) {
      out += "\\u{";
      if (byte >= 0x10) {
        out += hex_digits[byte >> 4];
      }
      out += hex_digits[byte & 0xf];
      out += '}';
    } else {
      out += static_cast<char>(byte);
    }
  }
}

} // namespace

std::string quote_debug(std::string_view text) {
  std::string out;
  // Enough for the text plus its two quotes when nothing needs escaping; each escape makes the
  // string grow past this.
  out.reserve(text.size() + 2);
  out += '"';
  std::size_t i = 0;
  while (i < text.size()) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) {
      append_ascii(out, byte);
      ++i;
      continue;
    }
    const Utf8Sequence sequence = utf8_sequence_at(text, i);
    if (sequence.valid) {
      out += text.substr(i, sequence.length);
      i += sequence.length;
      continue;
    }
    // Raw bytes would leave the message itself ill-formed; escaping them keeps it readable text.
    out += "\\x";
    out += upper_hex_digits[byte >> 4];
    out += upper_hex_digits[byte & 0xf];
    ++i;
  }
  out += '"';
  return out;
}

} // namespace varnel::support
