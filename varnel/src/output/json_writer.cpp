#include "output/json_writer.hpp"

#include "support/invariant.hpp"
#include "support/utf8.hpp"

#include <cstdint>
#include <cstring>

#include <fmt/format.h>

namespace varnel::output {
namespace {

constexpr std::size_t indent_width = 2;

// Large enough that handing a piece over costs little next to writing it, small enough to stay
// in the cache.
constexpr std::size_t stream_piece_size = 64 * 1024;

// Returns the escape of a byte that may not stand for itself inside a JSON string, or an empty
// view; bytes of multi-byte characters and DEL stand for themselves.
std::string_view short_escape(unsigned char byte) {
  switch (byte) {
  case '\b':
    return "\\b";
  case '\t':
    return "\\t";
  case '\n':
    return "\\n";
  case '\f':
    return "\\f";
  case '\r':
    return "\\r";
  case '"':
    return "\\\"";
  case '\\':
    return "\\\\";
  default:
    return {};
  }
}

// Tells whether every byte of `value` is printable ASCII other than '"' and '\\', eight bytes at a
// time: taking 0x20 from every byte sets the top bit of the lowest byte below it, bytes outside
// ASCII have theirs set already, and a byte equal to one of the two marks turns into a zero, which
// the classic zero-byte test finds. Borrows may set more top bits above a hit, never one without.
// Most texts are short keys and values, so the last word is read whole: overlapping the one
// before it, or filled up with a plain byte.
bool is_plain_ascii(std::string_view value) {
  constexpr std::uint64_t ones = 0x0101010101010101;
  constexpr std::uint64_t tops = 0x8080808080808080;
  const auto special_bits = [](std::uint64_t word) {
    const auto has_zero_byte = [](std::uint64_t bytes) { return (bytes - ones) & ~bytes; };
    return word | (word - ones * 0x20) | has_zero_byte(word ^ (ones * '"')) |
           has_zero_byte(word ^ (ones * '\\'));
  };
  constexpr std::size_t word_size = sizeof(std::uint64_t);
  std::uint64_t word = ones * 'a';
  if (value.size() < word_size) {
    // An empty view may have no bytes to point at, which memcpy must not be handed.
    if (!value.empty()) {
      std::memcpy(&word, value.data(), value.size());
    }
    return (special_bits(word) & tops) == 0;
  }
  std::uint64_t special = 0;
  for (std::size_t i = 0; i + word_size < value.size(); i += word_size) {
    std::memcpy(&word, value.data() + i, word_size);
    special |= special_bits(word);
  }
  std::memcpy(&word, value.data() + value.size() - word_size, word_size);
  return ((special | special_bits(word)) & tops) == 0;
}

} // namespace

void JsonWriter::put(std::string_view bytes) {
  if (pass_ == JsonPass::Write) {
    text.append(bytes);
  } else {
    measured_ += bytes.size();
  }
}

void JsonWriter::put(char byte) {
  if (pass_ == JsonPass::Write) {
    text += byte;
  } else {
    ++measured_;
  }
}

void JsonWriter::put_spaces(std::size_t count) {
  if (pass_ == JsonPass::Write) {
    text.append(count, ' ');
  } else {
    measured_ += count;
  }
}

void JsonWriter::put_escaped(std::string_view value) {
  std::size_t plain_start = 0;
  for (std::size_t i = 0; i < value.size(); ++i) {
    const auto byte = static_cast<unsigned char>(value[i]);
    if (byte >= 0x20 && byte != '"' && byte != '\\') {
      continue;
    }
    put(value.substr(plain_start, i - plain_start));
    plain_start = i + 1;
    if (const std::string_view escape = short_escape(byte); !escape.empty()) {
      put(escape);
    } else {
      constexpr std::string_view hex = "0123456789abcdef";
      const char code[] = {'\\', 'u', '0', '0', hex[byte >> 4], hex[byte & 0xf]};
      put(std::string_view(code, sizeof code));
    }
  }
  put(value.substr(plain_start));
}

void JsonWriter::hand_over() {
  handed_over_ += text.size();
  (*sink_)(text);
  text.clear();
}

void JsonWriter::finish() {
  if (sink_ != nullptr && !text.empty()) {
    hand_over();
  }
}

void JsonWriter::start_value() {
  if (sink_ != nullptr && text.size() >= stream_piece_size) {
    hand_over();
  }
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (counts_.empty()) {
    return;
  }
  put(counts_.back()++ == 0 ? "\n" : ",\n");
  put_spaces(counts_.size() * indent_width);
}

void JsonWriter::close(char bracket) {
  const bool empty = counts_.back() == 0;
  counts_.pop_back();
  if (!empty) {
    put('\n');
    put_spaces(counts_.size() * indent_width);
  }
  put(bracket);
}

void JsonWriter::begin_object() {
  if (checking()) {
    return;
  }
  start_value();
  put('{');
  counts_.push_back(0);
}

void JsonWriter::end_object() {
  if (!checking()) {
    close('}');
  }
}

void JsonWriter::begin_array() {
  if (checking()) {
    return;
  }
  start_value();
  put('[');
  counts_.push_back(0);
}

void JsonWriter::end_array() {
  if (!checking()) {
    close(']');
  }
}

void JsonWriter::key(std::string_view name) {
  string(name);
  if (!checking()) {
    put(": ");
    after_key_ = true;
  }
}

void JsonWriter::string(std::string_view value) {
  // Nearly every text written is printable ASCII, which is valid and needs no escape; one pass
  // without an early exit tells so for a whole text at once.
  const bool plain = is_plain_ascii(value);
  expect_invariant(plain || support::is_valid_utf8(value), refusal);
  if (checking()) {
    return;
  }
  start_value();
  put('"');
  if (plain) {
    put(value);
  } else {
    put_escaped(value);
  }
  put('"');
}

void JsonWriter::number(std::uint64_t value) {
  if (checking()) {
    return;
  }
  start_value();
  const fmt::format_int digits(value);
  put(std::string_view(digits.data(), digits.size()));
}

void JsonWriter::boolean(bool value) {
  if (checking()) {
    return;
  }
  start_value();
  put(value ? "true" : "false");
}

void write_optional(JsonWriter &writer, std::string_view name,
                    const std::optional<std::uint64_t> &value) {
  if (value) {
    writer.key(name);
    writer.number(*value);
  }
}

} // namespace varnel::output
