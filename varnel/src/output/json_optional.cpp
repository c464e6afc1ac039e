/*
 * Adapters for optional JSON members: view_of borrows an optional string without copying it, and
 * set_optional writes a member only when a value is present.
 */
#include "output/json_optional.hpp"

namespace varnel::output {

std::optional<std::string_view> view_of(const std::optional<std::string> &text) {
  if (!text) {
    return std::nullopt;
  }
  return std::string_view(*text);
}

void set_optional(nlohmann::ordered_json &object, const char *name,
                  const std::optional<std::string_view> &value) {
  if (value) {
    // ordered_json appends a new key at the end, so members appear in call order.
    object[name] = *value;
  }
}

void set_optional(nlohmann::ordered_json &object, const char *name,
                  const std::optional<std::uint64_t> &value) {
  if (value) {
    object[name] = *value;
  }
}

} // namespace varnel::output
