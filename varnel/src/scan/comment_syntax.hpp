#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "filetype/file_type.hpp"

namespace varnel::scan {

// Names the delimiter of a Python triple-quoted string that is still open at the end of a line.
enum class TripleQuote { Double, Single };

// Carries the comment state of one file from each line to the next; a default-constructed value
// is the state before a file's first line.
struct CommentState {
  bool in_block_comment = false;
  std::optional<TripleQuote> open_triple_quote;
};

// Marks how far the segments of one line have been read; start each line with
// `SegmentCursor{line}`. Segments are handed out one at a time, so a line of millions of comments
// needs no list of them.
struct SegmentCursor {
  std::string_view line;
  std::size_t next = 0; // where the search for the next segment resumes
  bool done = false;    // set once the line can yield no further segment
};

// Returns the next comment segment of `cursor`'s line under the rule of `kind`, as a view into
// that line, reading and updating the file's `state`; none once the line has no more.
std::optional<std::string_view> next_comment_segment(SegmentCursor &cursor, filetype::SourceKind kind,
                                                     CommentState &state);

} // namespace varnel::scan
