#include "output/json_writer.hpp"

#include "support/invariant.hpp"
#include "support/utf8.hpp"

#include <fmt/format.h>

#include <iterator>

namespace varnel::output {
namespace {

constexpr std::size_t indent_width = 2;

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

void append_escaped(std::string &out, std::string_view value) {
  std::size_t plain_start = 0;
  for (std::size_t i = 0; i < value.size(); ++i) {
    const auto byte = static_cast<unsigned char>(value[i]);
    if (byte >= 0x20 && byte != '"' && byte != '\\') {
      continue;
    }
    out.append(value.substr(plain_start, i - plain_start));
    plain_start = i + 1;
    if (const std::string_view escape = short_escape(byte); !escape.empty()) {
      out.append(escape);
    } else {
      fmt::format_to(std::back_inserter(out), "\\u{:04x}", byte);
    }
  }
  out.append(value.substr(plain_start));
}

} // namespace

void JsonWriter::start_value() {
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (counts_.empty()) {
    return;
  }
  text += counts_.back()++ == 0 ? "\n" : ",\n";
  text.append(counts_.size() * indent_width, ' ');
}

void JsonWriter::close(char bracket) {
  const bool empty = counts_.back() == 0;
  counts_.pop_back();
  if (!empty) {
    text += '\n';
    text.append(counts_.size() * indent_width, ' ');
  }
  text += bracket;
}

void JsonWriter::begin_object() {
  start_value();
  text += '{';
  counts_.push_back(0);
}

void JsonWriter::end_object() { close('}'); }

void JsonWriter::begin_array() {
  start_value();
  text += '[';
  counts_.push_back(0);
}

void JsonWriter::end_array() { close(']'); }

void JsonWriter::key(std::string_view name) {
  string(name);
  text += ": ";
  after_key_ = true;
}

void JsonWriter::string(std::string_view value) {
  expect_invariant(support::is_valid_utf8(value), refusal);
  start_value();
  text += '"';
  append_escaped(text, value);
  text += '"';
}

void JsonWriter::number(std::uint64_t value) {
  start_value();
  const fmt::format_int digits(value);
  text.append(digits.data(), digits.size());
}

void JsonWriter::boolean(bool value) {
  start_value();
  text += value ? "true" : "false";
}

void write_optional(JsonWriter &writer, std::string_view name,
                    const std::optional<std::string> &value) {
  if (value) {
    writer.key(name);
    writer.string(*value);
  }
}

void write_optional(JsonWriter &writer, std::string_view name,
                    const std::optional<std::uint64_t> &value) {
  if (value) {
    writer.key(name);
    writer.number(*value);
  }
}

} // namespace varnel::output
