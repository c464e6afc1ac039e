#include "change_compile/json_values.hpp"

#include <cstdint>
#include <utility>
#include <vector>

namespace varnel::change_compile {

Result<nlohmann::json, std::string> parse_json(std::string_view text) {
  // The reader silently skips a leading byte order mark, but only white space may stand around
  // the value.
  if (text.starts_with("\xEF\xBB\xBF")) {
    return Err{std::string("parse error at line 1, column 1: byte order mark before the value")};
  }
  try {
    return nlohmann::json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::exception &error) {
    return Err{std::string(error.what())};
  }
}

namespace {

enum class JsonKind { Null, Boolean, Integer, Fraction, String, Array, Object, Other };

JsonKind kind_of(const nlohmann::json &value) {
  switch (value.type()) {
  case nlohmann::json::value_t::null:
    return JsonKind::Null;
  case nlohmann::json::value_t::boolean:
    return JsonKind::Boolean;
  // The reader keeps non-negative integers unsigned and negative ones signed; both are integers.
  case nlohmann::json::value_t::number_integer:
  case nlohmann::json::value_t::number_unsigned:
    return JsonKind::Integer;
  case nlohmann::json::value_t::number_float:
    return JsonKind::Fraction;
  case nlohmann::json::value_t::string:
    return JsonKind::String;
  case nlohmann::json::value_t::array:
    return JsonKind::Array;
  case nlohmann::json::value_t::object:
    return JsonKind::Object;
  default:
    return JsonKind::Other;
  }
}

bool integers_equal(const nlohmann::json &a, const nlohmann::json &b) {
  const bool a_negative =
      a.is_number_integer() && !a.is_number_unsigned() && a.get<std::int64_t>() < 0;
  const bool b_negative =
      b.is_number_integer() && !b.is_number_unsigned() && b.get<std::int64_t>() < 0;
  if (a_negative != b_negative) {
    return false;
  }
  if (a_negative) {
    return a.get<std::int64_t>() == b.get<std::int64_t>();
  }
  return a.get<std::uint64_t>() == b.get<std::uint64_t>();
}

// The pairs of values still to compare.
using PendingPairs = std::vector<std::pair<const nlohmann::json *, const nlohmann::json *>>;

// Compares the kinds and scalar values of `a` and `b`; for arrays and objects compares their sizes
// and members' names and queues the pairs of members, borrowed from `a` and `b`.
bool equal_at_top(const nlohmann::json &a, const nlohmann::json &b, PendingPairs &pending) {
  const JsonKind kind = kind_of(a);
  if (kind != kind_of(b)) {
    return false;
  }
  switch (kind) {
  case JsonKind::Null:
    return true;
  case JsonKind::Boolean:
    return a.get<bool>() == b.get<bool>();
  case JsonKind::Integer:
    return integers_equal(a, b);
  case JsonKind::Fraction:
    return a.get<double>() == b.get<double>();
  case JsonKind::String:
    return a.get_ref<const std::string &>() == b.get_ref<const std::string &>();
  case JsonKind::Array: {
    if (a.size() != b.size()) {
      return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
      pending.emplace_back(&a[i], &b[i]);
    }
    return true;
  }
  case JsonKind::Object: {
    if (a.size() != b.size()) {
      return false;
    }
    for (auto member = a.begin(); member != a.end(); ++member) {
      const auto other = b.find(member.key());
      if (other == b.end()) {
        return false;
      }
      pending.emplace_back(&*member, &*other);
    }
    return true;
  }
  case JsonKind::Other:
    return a == b;
  }
  return false;
}

} // namespace

bool json_equal(const nlohmann::json &a, const nlohmann::json &b) {
  // Nesting is bounded only by the text's size, so the walk keeps its own stack rather than
  // recursing.
  PendingPairs pending{{&a, &b}};
  while (!pending.empty()) {
    const auto [left, right] = pending.back();
    pending.pop_back();
    if (!equal_at_top(*left, *right, pending)) {
      return false;
    }
  }
  return true;
}

bool operator==(const StrictJson &a, const StrictJson &b) { return json_equal(a.value, b.value); }

} // namespace varnel::change_compile

std::string varnel::harness::DebugForm<varnel::change_compile::StrictJson>::format(
    const varnel::change_compile::StrictJson &json) {
  return json.value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
