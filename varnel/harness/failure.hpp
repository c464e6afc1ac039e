#pragma once

// Private to the harness: the assertions throw this and only the runner catches it.

#include <cstdint>
#include <string>

namespace varnel::harness::detail {

// Carries a failed step's message and source position out of a check. It deliberately does not
// derive from std::exception, so that a check's own `catch (const std::exception &)` cannot
// swallow a failed assertion.
struct CheckFailure {
  std::string message;
  std::string file;
  std::uint32_t line = 0;
  std::uint32_t column = 0;
};

} // namespace varnel::harness::detail
