#include "support/debug_text.hpp"

namespace varnel::support {

std::string quote_debug(std::string_view text) {
  constexpr std::string_view hex = "0123456789abcdef";
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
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
          out += hex[byte >> 4];
        }
        out += hex[byte & 0xf];
        out += '}';
      } else {
        out += c;
      }
    }
  }
  out += '"';
  return out;
}

} // namespace varnel::support
