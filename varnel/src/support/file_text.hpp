#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "support/result.hpp"

namespace varnel::support {

// Reads the whole file at `path` as UTF-8 text into `buffer`, a caller-owned scratch string that
// only grows (its size may exceed the text), so that reading many files reuses one allocation.
// Returns a view into `buffer`, valid until `buffer` is next used or changed; on failure returns
// "stream did not contain valid UTF-8" or the system's error text with " (os error N)".
Result<std::string_view, std::string> read_text_file(const std::filesystem::path &path,
                                                     std::string &buffer);

// Reads the whole file at `path` as UTF-8 text into a new string; fails like the form above.
Result<std::string, std::string> read_text_file(const std::filesystem::path &path);

} // namespace varnel::support
