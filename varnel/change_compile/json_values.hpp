#pragma once

#include "harness/assertions.hpp"
#include "support/result.hpp"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace varnel::change_compile {

// Returns the one JSON value that `text` holds, white space around it allowed (a byte order mark
// is not); fails with the reader's message, which names the line and column where it stopped.
Result<nlohmann::json, std::string> parse_json(std::string_view text);

// Returns whether `a` and `b` are equal as generic JSON values: the same kind of value at every
// place, objects with the same members in any order, arrays element by element, and an integer
// equal only to an integer and a fraction only to a fraction.
bool json_equal(const nlohmann::json &a, const nlohmann::json &b);

// Borrows a JSON value so that assertions compare it with `json_equal`; `value` must outlive the
// wrapper.
struct StrictJson {
  const nlohmann::json &value;
};

// Compares the two borrowed values with `json_equal`.
bool operator==(const StrictJson &a, const StrictJson &b);

} // namespace varnel::change_compile

// Shows a JSON value as compact JSON text, bytes that are not UTF-8 replaced.
template <> struct varnel::harness::DebugForm<varnel::change_compile::StrictJson> {
  static std::string format(const varnel::change_compile::StrictJson &json);
};
