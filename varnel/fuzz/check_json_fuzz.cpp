// Reads each input with the check executable's JSON reader. A value read must equal itself and,
// when it nests moderately, survive being written out and read back.

#include "fuzz_input.hpp"

#include "change_compile/json_values.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

// The JSON writer recurses once per level, so deeper values are not written back.
constexpr std::size_t max_written_depth = 1000;

std::size_t nesting_depth(const nlohmann::json &value) {
  std::size_t deepest = 0;
  std::vector<std::pair<const nlohmann::json *, std::size_t>> pending{{&value, 1}};
  while (!pending.empty()) {
    const auto [node, depth] = pending.back();
    pending.pop_back();
    deepest = std::max(deepest, depth);
    if (node->is_structured()) {
      for (const nlohmann::json &member : *node) {
        pending.emplace_back(&member, depth + 1);
      }
    }
  }
  return deepest;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using varnel::change_compile::json_equal;
  using varnel::change_compile::parse_json;
  using varnel::fuzz::require;

  const auto value = parse_json(varnel::fuzz::input_text(data, size));
  if (!value.ok()) {
    require(!value.error().empty(), "a read error has a message");
    return 0;
  }
  require(json_equal(value.value(), value.value()), "a value equals itself");
  if (nesting_depth(value.value()) > max_written_depth) {
    return 0;
  }
  const std::string written = value.value().dump();
  const auto reread = parse_json(written);
  require(reread.ok(), "a written value reads back");
  require(json_equal(value.value(), reread.value()), "a written value reads back unchanged");
  return 0;
}
