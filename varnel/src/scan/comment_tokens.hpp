#pragma once

#include <cstdint>
#include <string_view>

#include "filetype/file_type.hpp"

namespace varnel::scan {

// Receives the tag-shaped tokens that `find_comment_tokens` finds.
class TokenSink {
public:
  // Takes `token` (a view into the text, without its brackets), found on line `line` (from 1).
  virtual void tag_shaped(std::string_view token, std::uint64_t line) = 0;

protected:
  ~TokenSink() = default;
};

// Hands `sink` every tag-shaped bracket token (`is_tag_shaped`) inside the comments of `text`, a
// whole file of `kind`, in the order of the text: the same tokens as cutting each line (split at
// '\n', a trailing '\r' dropped) into segments with `next_comment_segment` and each segment into
// tokens with `next_bracket_token`.
//
// The text is read in one forward pass: a classification marks, 64 bytes at a time, the few bytes
// that can change what the walk is inside of, and the walk jumps from one marked byte that
// matters in its current state to the next, so that its cost follows the comments and strings of
// the text rather than its bytes; inside a comment the tokens are found a 64-byte word at a time.
void find_comment_tokens(std::string_view text, filetype::SourceKind kind, TokenSink &sink);

} // namespace varnel::scan
