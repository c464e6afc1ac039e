#include "support/os_error.hpp"

#include <string.h>

#include <fmt/format.h>

namespace varnel::support {

namespace {

// The two strerror_r flavours differ in return type; overloads pick whichever the C library has,
// and neither touches the shared buffer that plain strerror uses across threads.
[[maybe_unused]] const char *description(int result, const char *buffer) {
  return result == 0 ? buffer : "Unknown error";
}
[[maybe_unused]] const char *description(const char *result, const char *) { return result; }

} // namespace

std::string os_error_text(int error_number) {
  char buffer[256] = {};
  const char *text = description(strerror_r(error_number, buffer, sizeof buffer), buffer);
  return fmt::format("{} (os error {})", text, error_number);
}

} // namespace varnel::support
