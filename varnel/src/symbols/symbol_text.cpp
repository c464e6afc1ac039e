/*
 * Text helpers for the index build: a checked slice of the file text, a short one-line label, and
 * the blank-line marks that start an index's line table.
 */
#include "symbols/symbol_text.hpp"

#include "support/utf8.hpp"
#include "support/white_space.hpp"
#include "symbols/symbol_records.hpp"

namespace varnel::symbols {

namespace {

std::string_view first_line(std::string_view text) {
  std::string_view line = text.substr(0, text.find('\n'));
  // Drops a carriage return only when a line feed ended the line, so "a\r\n" gives "a" but a text
  // ending in "a\r" keeps it.
  if (line.size() < text.size() && !line.empty() && line.back() == '\r') {
    line.remove_suffix(1);
  }
  return line;
}

} // namespace

std::string_view checked_utf8_slice(std::string_view text, std::uint32_t start, std::uint32_t end) {
  if (start > end || end > text.size()) {
    return {};
  }
  const std::string_view slice = text.substr(start, end - start);
  return support::is_valid_utf8(slice) ? slice : std::string_view{};
}

std::string label_from_text(std::string_view node_text) {
  constexpr std::size_t max_characters = 40;
  const std::string_view line = support::trim_white_space(first_line(node_text));
  std::size_t characters = 0;
  std::size_t i = 0;
  while (i < line.size()) {
    // The check comes before the next character is read, so a line of exactly 40 characters is
    // returned whole.
    if (characters == max_characters) {
      return std::string(line.substr(0, i)) + "\u2026";
    }
    // Node texts are valid UTF-8, so a character is a lead byte and its continuation bytes.
    ++i;
    while (i < line.size() && (static_cast<unsigned char>(line[i]) & 0xC0) == 0x80) {
      ++i;
    }
    ++characters;
  }
  return std::string(line);
}

std::size_t mark_blank_lines(std::string_view text, std::vector<std::uint8_t> &line_marks) {
  // Entry 0 stands for no line, so line n's mark sits at position n.
  line_marks.assign(1, 0);
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t feed = text.find('\n', start);
    const std::size_t end = feed == std::string_view::npos ? text.size() : feed;
    line_marks.push_back(support::is_white_space_only(text.substr(start, end - start))
                             ? blank_line_bit
                             : std::uint8_t{0});
    if (feed == std::string_view::npos) {
      break;
    }
    start = feed + 1;
  }
  // For "a\n\nb" the marks are 0, blank, 0 after entry 0 and the count is 3; for "a\n" the loop
  // ends when start reaches the size, giving 1.
  return line_marks.size() - 1;
}

} // namespace varnel::symbols
