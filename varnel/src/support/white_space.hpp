#pragma once

#include <cstddef>
#include <string_view>

// The characters with the Unicode White_Space property, matched on UTF-8 bytes.
namespace varnel::support {

// Returns the byte length of the White_Space character that begins `text`, or 0.
std::size_t leading_white_space_length(std::string_view text);

// Returns the byte length of the White_Space character that ends `text`, or 0.
std::size_t trailing_white_space_length(std::string_view text);

// Returns whether `text` holds a White_Space character anywhere.
bool contains_white_space(std::string_view text);

// Returns the part of `text` (a view into it) without White_Space characters at either end.
std::string_view trim_white_space(std::string_view text);

// Returns whether `text` holds nothing but White_Space characters, that is whether trimming it
// leaves nothing; true for the empty text.
bool is_white_space_only(std::string_view text);

} // namespace varnel::support
