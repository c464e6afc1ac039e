#pragma once

#include <cstdint>
#include <string_view>

namespace varnel::harness {

// Whether the runner leaves a check out unless asked to run ignored checks.
enum class Ignored { No, Yes };

// Whether a check passes only by failing.
enum class ShouldFail { No, Yes };

// Describes one check of a static table; every text points into static storage.
struct CheckDescriptor {
  std::string_view name;
  std::string_view source_file;
  std::uint32_t line = 0;
  std::uint32_t column = 0;
  // Runs the check: it passes by returning and fails by throwing (an assertion of the harness or
  // any other exception).
  void (*entry)() = nullptr;
  Ignored ignored = Ignored::No;
  ShouldFail should_fail = ShouldFail::No;
  // Says why an ignored check is left out; shown on its result line when not empty.
  std::string_view ignore_reason = {};
};

} // namespace varnel::harness
