#include "support/debug_text.hpp"

#include "support/utf8.hpp"

#include <cstddef>

namespace varnel::support {

namespace {

constexpr std::string_view hex_digits = "0123456789abcdef";
constexpr std::string_view upper_hex_digits = "0123456789ABCDEF";

// Length that a well-formed sequence led by `lead` would have, or 0 for a byte that cannot lead.
std::size_t sequence_length_for_lead(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) {
    return 2;
  }
  if (lead >= 0xE0 && lead <= 0xEF) {
    return 3;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    return 4;
  }
  return 0;
}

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
    // The validator owns the rules on overlong forms, surrogates and the code point limit, so a
    // candidate sequence is handed to it whole.
    const std::size_t length = sequence_length_for_lead(byte);
    if (length != 0 && i + length <= text.size() && is_valid_utf8(text.substr(i, length))) {
      out += text.substr(i, length);
      i += length;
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
