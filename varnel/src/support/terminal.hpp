#pragma once

#include <cstdio>

namespace varnel::support {

// Returns whether `stream` writes to a terminal; false for files, pipes and closed streams.
bool is_terminal(std::FILE *stream);

} // namespace varnel::support
