#pragma once

#include <cstddef>
#include <string_view>

namespace varnel::support {

// Returns the position of the last `byte` in `text`, or npos when `text` holds none; tests eight
// bytes at a time, so that looking back over a long line stays cheap on every platform.
std::size_t find_last_byte(std::string_view text, char byte);

} // namespace varnel::support
