#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace varnel::output {

// Receives a streamed document piece by piece, in order.
using JsonSink = std::function<void(std::string_view)>;

// Chooses whether a writer keeps the text, only counts its bytes, or only checks its texts.
enum class JsonPass : std::uint8_t { Write = 0, Measure = 1, Check = 2 };

// Appends one JSON document to a string as it is written, laid out with two spaces per level,
// one member or element per line, "{}" and "[]" for empty containers and no final line break.
// Strings are written as they are, with only quotes, backslashes and control characters escaped.
// The caller opens and closes containers in matching pairs and names each member of an object
// with `key` before its value; text that is not UTF-8 throws `InvariantViolation` carrying
// `refusal`. A measuring writer leaves `text` empty and counts what it would hold; a checking one
// refuses what the others refuse and does nothing else, as laying out costs more than checking.
class JsonWriter {
public:
  // Starts an empty document whose refused strings report `refusal_text`, a view that must
  // outlive the writer.
  explicit JsonWriter(std::string_view refusal_text, JsonPass pass = JsonPass::Write)
      : refusal(refusal_text), pass_(pass) {}

  // Starts an empty document that hands its text to `sink`, which must outlive the writer, a
  // piece at a time between values instead of keeping all of it; `finish` hands over the rest.
  JsonWriter(std::string_view refusal_text, const JsonSink &sink)
      : refusal(refusal_text), pass_(JsonPass::Write), sink_(&sink) {}

  std::string text;
  // The expectation text a refused string is reported with; a caller may change it between
  // values.
  std::string_view refusal;

  // Returns the bytes written or, when measuring, counted so far; 0 when checking.
  std::size_t size() const {
    return pass_ == JsonPass::Write ? handed_over_ + text.size() : measured_;
  }

  // Hands what a streaming writer still holds to its sink; does nothing for other writers.
  void finish();

  // Opens an object, as a value or as the whole document.
  void begin_object();
  // Closes the innermost object.
  void end_object();
  // Opens an array, as a value or as the whole document.
  void begin_array();
  // Closes the innermost array.
  void end_array();
  // Starts the member `name` of the innermost object; its value comes next.
  void key(std::string_view name);

  // Writes `value` as a quoted string.
  void string(std::string_view value);
  // Writes `value` in decimal.
  void number(std::uint64_t value);
  // Writes `value` as true or false.
  void boolean(bool value);

private:
  JsonPass pass_;
  std::size_t measured_ = 0;
  const JsonSink *sink_ = nullptr;
  std::size_t handed_over_ = 0;
  // Holds how many values each open container has received so far.
  std::vector<std::uint64_t> counts_;
  bool after_key_ = false;

  bool checking() const { return pass_ == JsonPass::Check; }
  void put(std::string_view bytes);
  void put(char byte);
  void put_spaces(std::size_t count);
  void put_escaped(std::string_view value);
  void start_value();
  void close(char bracket);
  void hand_over();
};

// Returns the document that `write(writer)` writes, held in a text allocated once: a first pass
// only measures it, so the text never exists twice while it grows. One spare byte lets the
// caller end it with a line break in place.
template <typename Write> std::string json_text(std::string_view refusal, Write write) {
  JsonWriter measure(refusal, JsonPass::Measure);
  write(measure);
  JsonWriter writer(refusal);
  writer.text.reserve(measure.size() + 1);
  write(writer);
  return std::move(writer.text);
}

// Hands the document that `write(writer)` writes to `sink` in pieces, so that it never exists
// whole. A first pass checks every text, so a refused one throws before `sink` receives a byte.
template <typename Write>
void stream_json(std::string_view refusal, Write write, const JsonSink &sink) {
  JsonWriter check(refusal, JsonPass::Check);
  write(check);
  JsonWriter writer(refusal, sink);
  write(writer);
  writer.finish();
}

// Writes the member `name` with the text `value` when present; an absent value leaves the member
// out, never writes null.
template <typename Text>
requires std::is_convertible_v<const Text &, std::string_view>
void write_optional(JsonWriter &writer, std::string_view name, const std::optional<Text> &value) {
  if (value) {
    writer.key(name);
    writer.string(*value);
  }
}

// Writes the member `name` with `value` when present; an absent value leaves the member out,
// never writes null.
void write_optional(JsonWriter &writer, std::string_view name,
                    const std::optional<std::uint64_t> &value);

// Writes `items` as an array, each through `write(writer, item)`.
template <typename Items, typename Write>
void write_array(JsonWriter &writer, const Items &items, Write write) {
  writer.begin_array();
  for (const auto &item : items) {
    write(writer, item);
  }
  writer.end_array();
}

// Writes the texts of `items` as an array of strings.
template <typename Texts> void write_string_array(JsonWriter &writer, const Texts &items) {
  write_array(writer, items, [](JsonWriter &out, std::string_view text) { out.string(text); });
}

} // namespace varnel::output
