#pragma once

#include <string>

namespace varnel::support {

// Returns the system's description of `error_number` followed by " (os error N)", for example
// "No such file or directory (os error 2)".
std::string os_error_text(int error_number);

} // namespace varnel::support
