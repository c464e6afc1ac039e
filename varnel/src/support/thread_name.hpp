#pragma once

#include <string_view>

namespace varnel::support {

// Names the calling thread `name` for debuggers and process listings, cut to the 15 bytes the
// system keeps; a name the system refuses leaves the thread's name as it was.
void set_current_thread_name(std::string_view name);

} // namespace varnel::support
