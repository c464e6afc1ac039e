/*
 * Out-of-line parts of the check helpers: every failing check ends in fail, which throws a
 * CheckFailure holding the message and the caller's file, line and column, while the debug helpers
 * render characters and numbers for equality messages.
 */
#include "harness/assertions.hpp"

#include "harness/failure.hpp"
#include "support/debug_text.hpp"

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

namespace detail {

// Takes the quoting of a one-byte text and swaps its outer double quotes for single ones; the two
// special cases escape a single quote and leave a double quote bare, as in a char literal.
std::string debug_char(char c) {
  if (c == '\'') {
    return "'\\''";
  }
  std::string quoted = support::quote_debug(std::string_view(&c, 1));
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
  // With an empty message the header stays as it is, so it never ends in a dangling colon.
  if (!message.empty()) {
    text += ": ";
    text += message;
  }
  fail(fmt::format("{}\n  left: {}\n right: {}", text, left, right), where);
}

} // namespace detail

} // namespace varnel::harness
