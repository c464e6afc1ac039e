#pragma once

#include <string>
#include <string_view>

namespace varnel::support {

// Returns `text` in double quotes with double quotes, backslashes and control characters escaped
// by a backslash (a line feed as "\n"), as error values show texts; each byte that is not part of
// well-formed UTF-8 shows as "\xNN", and every other byte passes unchanged.
std::string quote_debug(std::string_view text);

} // namespace varnel::support
