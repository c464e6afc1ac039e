/*
 * Tells whether a stdio stream's descriptor refers to a terminal.
 */
#include "support/terminal.hpp"

#include <unistd.h>

namespace varnel::support {

bool is_terminal(std::FILE *stream) {
  const int descriptor = fileno(stream);
  return descriptor >= 0 && isatty(descriptor) == 1;
}

} // namespace varnel::support
