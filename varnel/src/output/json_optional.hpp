#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace varnel::output {

// Returns a view of `text` when present, pointing into `text`, and nothing otherwise.
std::optional<std::string_view> view_of(const std::optional<std::string> &text);

// Sets the member `name` of `object` to `value` when present; an absent value leaves the member
// out, never writes null.
void set_optional(nlohmann::ordered_json &object, const char *name,
                  const std::optional<std::string_view> &value);

// Sets the member `name` of `object` to `value` when present; an absent value leaves the member
// out, never writes null.
void set_optional(nlohmann::ordered_json &object, const char *name,
                  const std::optional<std::uint64_t> &value);

} // namespace varnel::output
