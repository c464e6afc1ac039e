#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace varnel::support {

// The bytes whose places one classification marks: up to `max_count` distinct bytes, none of
// them zero.
struct ByteClasses {
  static constexpr std::size_t max_count = 8;
  char bytes[max_count] = {};
  std::size_t count = 0;
};

// The text a classification marks at a time: one bit per byte in a 64-bit word.
inline constexpr std::size_t class_block_bytes = 64;

// Marks where each byte of `classes` occurs in `blocks` consecutive 64-byte blocks of `text`, the
// first starting at `from`: bit i of `masks[c * blocks + b]` is set when byte i of block b equals
// `classes.bytes[c]`. A block that reaches past the end of `text` has no bit set past it, and one
// that starts past it has none at all. `masks` must hold `classes.count * blocks` words.
//
// Uses AVX-512BW or AVX2 where the processor has them, SSE2 on other x86-64 processors and a
// portable loop on other targets; all give the same masks.
void classify_blocks(std::string_view text, std::size_t from, std::size_t blocks,
                     const ByteClasses &classes, std::uint64_t *masks);

// Returns how many bits are set in the `words` words at `masks`, with the processor's population
// count where it has one.
std::uint64_t count_marks(const std::uint64_t *masks, std::size_t words);

// The same with the portable loop only, so that tests can hold the vector paths against it.
void classify_blocks_portable(std::string_view text, std::size_t from, std::size_t blocks,
                              const ByteClasses &classes, std::uint64_t *masks);

} // namespace varnel::support
