#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace varnel::support {

// The bytes whose places one classification marks: up to `max_count` distinct bytes, none of
// them zero.
struct ByteClasses {
  static constexpr std::size_t max_count = 10;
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

// The ways a classification can run; all give the same masks.
enum class ClassifyPath { Portable, Sse2, Avx2, Avx512 };

// Returns whether `path` runs on this build and processor.
bool can_classify_with(ClassifyPath path);

// Returns the fastest path that runs here; `classify_blocks` takes it.
ClassifyPath fastest_classify_path();

// Returns how many bits are set in the `words` words at `masks`, with the processor's population
// count where it has one.
std::uint64_t count_marks(const std::uint64_t *masks, std::size_t words);

// The same on `path`, or on the fastest one where `path` cannot run, so that tests can hold each
// path against the portable one.
void classify_blocks_with(ClassifyPath path, std::string_view text, std::size_t from,
                          std::size_t blocks, const ByteClasses &classes, std::uint64_t *masks);

} // namespace varnel::support
