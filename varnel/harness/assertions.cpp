#include "harness/assertions.hpp"

#include "harness/failure.hpp"

#include <fmt/format.h>

#include <cstdint>

namespace varnel::harness {

void fail(std::string message, SourceLocation where) {
  throw detail::CheckFailure{std::move(message), where.file_name(),
                             static_cast<std::uint32_t>(where.line()),
                             static_cast<std::uint32_t>(where.column())};
}

void assert_that(bool condition, std::string_view message, SourceLocation where) {
  if (!condition) {
    fail(std::string(message), where);
  }
}

void assert_condition(bool condition, std::string_view source_text, SourceLocation where) {
  if (!condition) {
    fail(fmt::format("assertion failed: {}", source_text), where);
  }
}

// Length of the well-formed UTF-8 sequence starting at `text[at]`, or 0 when it is not one.
static std::size_t utf8_sequence_length(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    // Overlong forms and UTF-16 surrogates are not UTF-8.
    low = lead == 0xE0 ? 0xA0 : 0x80;
    high = lead == 0xED ? 0x9F : 0xBF;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    low = lead == 0xF0 ? 0x90 : 0x80;
    high = lead == 0xF4 ? 0x8F : 0xBF;
  } else {
    return 0;
  }
  if (at + length > text.size() || byte(at + 1) < low || byte(at + 1) > high) {
    return 0;
  }
  for (std::size_t i = 2; i < length; ++i) {
    if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) {
      return 0;
    }
  }
  return length;
}

std::string debug_quoted(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      const std::size_t length = utf8_sequence_length(text, i);
      if (length == 0) {
        out += fmt::format("\\x{:02X}", c);
        ++i;
      } else {
        out += text.substr(i, length);
        i += length;
      }
      continue;
    }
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
      if (c < 0x20 || c == 0x7F) {
        out += fmt::format("\\u{{{:x}}}", c);
      } else {
        out += static_cast<char>(c);
      }
    }
    ++i;
  }
  out += '"';
  return out;
}

namespace detail {

std::string debug_char(char c) {
  if (c == '\'') {
    return "'\\''";
  }
  std::string quoted = debug_quoted(std::string_view(&c, 1));
  if (quoted == "\"\\\"\"") {
    return "'\"'";
  }
  quoted.front() = '\'';
  quoted.back() = '\'';
  return quoted;
}

std::string debug_integer(long long value) { return fmt::format("{}", value); }

std::string debug_unsigned(unsigned long long value) { return fmt::format("{}", value); }

std::string debug_floating(double value) { return fmt::format("{}", value); }

void fail_equality(std::string_view message, std::string left, std::string right,
                   SourceLocation where) {
  std::string text = "assertion `left == right` failed";
  if (!message.empty()) {
    text += ": ";
    text += message;
  }
  fail(fmt::format("{}\n  left: {}\n right: {}", text, left, right), where);
}

} // namespace detail

} // namespace varnel::harness
