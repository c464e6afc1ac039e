#pragma once

#include <cstddef>
#include <string_view>

#include "filetype/file_type.hpp"
#include "scan/comment_syntax.hpp"

namespace varnel::scan {

// Remembers where one pattern next occurs in a text at or after the last place asked about, so
// that however a scan moves forward each byte is searched for the pattern at most once.
struct NextOccurrence {
  std::string_view pattern;
  std::string_view alternative{}; // when set, an occurrence of this counts as well
  std::size_t at = 0;
  bool known = false;
};

// Holds the patterns whose places decide which lines of one file need reading; start each file
// with a default-constructed value.
struct RelevantLineFinder {
  NextOccurrence bracket{"["};
  NextOccurrence block_open{"/*"};
  NextOccurrence block_close{"*/"};
  NextOccurrence triple_double{"\"\"\""};
  NextOccurrence triple_single{"'''"};
  NextOccurrence triple_either{"\"\"\"", "'''"};
};

// Returns the first position at or after `from` in `text` (a whole file of `kind` whose comment
// state at `from` is `state`) on whose line a tag could be recorded or the comment state could
// change, or npos when no later line can do either: every line before the position can be passed
// over unread. `finder` must be the one used for all earlier calls on this text, with `from`
// never moving back.
std::size_t next_relevant_byte(RelevantLineFinder &finder, std::string_view text, std::size_t from,
                               filetype::SourceKind kind, const CommentState &state);

} // namespace varnel::scan
