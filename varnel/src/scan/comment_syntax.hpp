#pragma once

#include <optional>
#include <string_view>
#include <vector>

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

// Holds the comment segments of one line as views into that line's text; the caller reuses one
// buffer across lines so that segmenting allocates only when a line has more segments than any
// line before it.
using SegmentBuffer = std::vector<std::string_view>;

// Appends the C-style comment segments of `line` (Rust, C-like, JavaScript/TypeScript) to `out`,
// reading and updating `in_block_comment`; the segments point into `line`.
void c_comment_segments(std::string_view line, bool &in_block_comment, SegmentBuffer &out);

// Appends the Python comment segments of `line` ('#' comments and triple-quoted strings) to
// `out`, reading and updating `open_triple_quote`; the segments point into `line`.
void python_comment_segments(std::string_view line, std::optional<TripleQuote> &open_triple_quote,
                             SegmentBuffer &out);

// Replaces the contents of `out` with the comment segments of `line` under the rule of `kind`,
// reading and updating the file's `state`; the segments point into `line`.
void comment_segments(std::string_view line, filetype::SourceKind kind, CommentState &state,
                      SegmentBuffer &out);

} // namespace varnel::scan
