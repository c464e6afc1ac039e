#include "support/thread_name.hpp"

#include <pthread.h>

#include <string>

namespace varnel::support {

void set_current_thread_name(std::string_view name) {
  // The kernel refuses a name longer than 15 bytes outright instead of cutting it.
  const std::string short_name(name.substr(0, 15));
  pthread_setname_np(pthread_self(), short_name.c_str());
}

} // namespace varnel::support
