#pragma once

#include "harness/source_location.hpp"
#include "support/debug_text.hpp"
#include "support/result.hpp"

#include <concepts>
#include <filesystem>
#include <optional>
#include <ranges>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace varnel::harness {

// The overload point for debug forms: specialise it with
// `static std::string format(const T &)` to give a type its own form in failure messages.
template <typename T> struct DebugForm {};

// Ends the running check with `message`, reported at `where`; never returns.
[[noreturn]] void fail(std::string message, SourceLocation where = SourceLocation::current());

namespace detail {

template <typename T> struct IsOptional : std::false_type {};
template <typename T> struct IsOptional<std::optional<T>> : std::true_type {};

template <typename T>
concept HasDebugForm = requires(const T &value) {
  { DebugForm<T>::format(value) } -> std::convertible_to<std::string>;
};

template <typename> inline constexpr bool always_false = false;

std::string debug_char(char c);
std::string debug_integer(long long value);
std::string debug_unsigned(unsigned long long value);
std::string debug_floating(double value);

[[noreturn]] void fail_equality(std::string_view message, std::string left, std::string right,
                                SourceLocation where);

} // namespace detail

// Returns the form of `value` that failure messages show: texts and paths quoted and escaped,
// numbers plain, booleans as true/false, lists in brackets, and `DebugForm<T>` wherever it is
// specialised.
template <typename T> std::string debug_form(const T &value) {
  if constexpr (detail::HasDebugForm<T>) {
    return std::string(DebugForm<T>::format(value));
  } else if constexpr (std::is_same_v<T, bool>) {
    return value ? "true" : "false";
  } else if constexpr (std::is_same_v<T, char>) {
    return detail::debug_char(value);
  } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
    return detail::debug_integer(value);
  } else if constexpr (std::is_integral_v<T>) {
    return detail::debug_unsigned(value);
  } else if constexpr (std::is_floating_point_v<T>) {
    return detail::debug_floating(static_cast<double>(value));
  } else if constexpr (std::is_enum_v<T>) {
    return debug_form(static_cast<std::underlying_type_t<T>>(value));
  } else if constexpr (std::is_convertible_v<const T &, std::string_view>) {
    return support::quote_debug(std::string_view(value));
  } else if constexpr (std::is_same_v<T, std::filesystem::path>) {
    // A path is a range of paths, so the list form below would recurse without end.
    return support::quote_debug(value.native());
  } else if constexpr (detail::IsOptional<T>::value) {
    return value ? debug_form(*value) : std::string("nullopt");
  } else if constexpr (std::ranges::input_range<const T>) {
    std::string text = "[";
    std::string_view separator;
    for (const auto &element : value) {
      text += separator;
      text += debug_form(element);
      separator = ", ";
    }
    text += "]";
    return text;
  } else {
    static_assert(detail::always_false<T>,
                  "give this type a debug form by specialising varnel::harness::DebugForm");
  }
}

// Ends the check with the three-line equality message unless `left == right`.
template <typename L, typename R>
void assert_eq(const L &left, const R &right, SourceLocation where = SourceLocation::current()) {
  if (!(left == right)) {
    detail::fail_equality({}, debug_form(left), debug_form(right), where);
  }
}

// Ends the check with the three-line equality message, `message` on its first line, unless
// `left == right`.
template <typename L, typename R>
void assert_eq(const L &left, const R &right, std::string_view message,
               SourceLocation where = SourceLocation::current()) {
  if (!(left == right)) {
    detail::fail_equality(message, debug_form(left), debug_form(right), where);
  }
}

// Ends the check with `message` alone unless `condition` holds.
void assert_that(bool condition, std::string_view message,
                 SourceLocation where = SourceLocation::current());

// Ends the check with "assertion failed: " and `source_text` unless `condition` holds; the
// VARNEL_ASSERT macro supplies the text.
void assert_condition(bool condition, std::string_view source_text, SourceLocation where);

// Returns the value of `result`, or ends the check with `text`, ": " and the error's debug form.
template <typename T, typename E>
T expect(Result<T, E> result, std::string_view text,
         SourceLocation where = SourceLocation::current()) {
  if (!result.ok()) {
    std::string message(text);
    message += ": ";
    message += debug_form(result.error());
    fail(std::move(message), where);
  }
  return std::move(result).value();
}

// The first part of the message of `unwrap` on an error result.
inline constexpr std::string_view unwrap_error_text = "called `unwrap()` on an error result";

// Returns the value of `result`, or ends the check with the unexpected-error message and the
// error's debug form.
template <typename T, typename E>
T unwrap(Result<T, E> result, SourceLocation where = SourceLocation::current()) {
  return expect(std::move(result), unwrap_error_text, where);
}

} // namespace varnel::harness

// Ends the check with "assertion failed: " and the condition's source text unless it holds.
#define VARNEL_ASSERT(condition)                                                                   \
  ::varnel::harness::assert_condition(static_cast<bool>(condition), #condition,                    \
                                      ::varnel::harness::SourceLocation::current())
