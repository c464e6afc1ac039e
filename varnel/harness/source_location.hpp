#pragma once

#include <cstdint>
#include <version>

#if defined(__cpp_lib_source_location)
#include <source_location>
#endif

namespace varnel::harness {

#if defined(__cpp_lib_source_location)
using SourceLocation = std::source_location;
#else
// Stands in for std::source_location where the standard library lacks it (clang 14 with
// libstdc++); the compiler builtins give the same file, line and column of the caller.
class SourceLocation {
public:
  // Returns the position of the call site when used as a default argument.
  static constexpr SourceLocation
  current(const char *file = __builtin_FILE(), std::uint_least32_t line = __builtin_LINE(),
          std::uint_least32_t column = __builtin_COLUMN()) noexcept {
    SourceLocation where;
    where.file_ = file;
    where.line_ = line;
    where.column_ = column;
    return where;
  }

  constexpr const char *file_name() const noexcept { return file_; }
  constexpr std::uint_least32_t line() const noexcept { return line_; }
  constexpr std::uint_least32_t column() const noexcept { return column_; }

private:
  const char *file_ = "";
  std::uint_least32_t line_ = 0;
  std::uint_least32_t column_ = 0;
};
#endif

} // namespace varnel::harness
