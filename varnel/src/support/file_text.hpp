#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "support/regular_file.hpp"
#include "support/result.hpp"

namespace varnel::support {

// Reads `file` whole as UTF-8 text into `buffer`, a caller-owned scratch string that only grows
// (its size may exceed the text), so that reading many files reuses one allocation. Reads no
// more than the size the file had when opened, so a file that grows meanwhile is taken as it was;
// a file that reports no size (as those under /proc do) is read to its end, but no further than
// 16 MiB. Returns a view into `buffer`, valid until `buffer` is next used or changed; on failure
// returns "stream did not contain valid UTF-8" or the system's error text with " (os error N)".
// A file opened with `ReadWait::OnEagain` is made to wait for its data once a read fails with
// EAGAIN, and that read is tried again.
Result<std::string_view, std::string> read_text(const RegularFile &file, std::string &buffer);

// Opens the file at `path`, following links, as `open_regular_file` does and reads it as
// `read_text` does; fails with the text of whichever step failed.
Result<std::string_view, std::string> read_text_file(const std::filesystem::path &path,
                                                     std::string &buffer);

// Reads the whole file at `path` as UTF-8 text into a new string; fails like the form above.
Result<std::string, std::string> read_text_file(const std::filesystem::path &path);

} // namespace varnel::support
