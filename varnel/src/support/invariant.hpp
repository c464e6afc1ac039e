#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace varnel {

// Signals a broken internal invariant. `what()` is exactly the fixed expectation text (for
// example "declared id"); only the tool's `main` and the check runner catch it.
class InvariantViolation : public std::logic_error {
public:
  explicit InvariantViolation(std::string_view expectation)
      : std::logic_error(std::string(expectation)) {}
};

// Throws `InvariantViolation` carrying `expectation`.
[[noreturn]] inline void invariant_failed(std::string_view expectation) {
  throw InvariantViolation(expectation);
}

// Throws `InvariantViolation` carrying `expectation` when `condition` is false.
inline void expect_invariant(bool condition, std::string_view expectation) {
  if (!condition) {
    invariant_failed(expectation);
  }
}

} // namespace varnel
