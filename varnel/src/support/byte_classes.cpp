/*
 * Marks where each of up to ten chosen bytes occurs in consecutive 64-byte blocks of text,
 * producing one 64-bit mask per class per block. Four paths (portable, SSE2, AVX2 and AVX-512BW)
 * each supply a block step, and all of them share one block loop, written as a macro. A call flows
 * through three layers: `classify_blocks_with` swaps an unrunnable path for the fastest runnable
 * one, `classify_count` picks the template instance for the class count, and `classify_n` picks
 * the path. `count_marks` then sums the set bits of the mask words.
 */
#include "support/byte_classes.hpp"

#include <bit>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Processors of this family may lack AVX2, so its path is compiled for it alone and taken only
// after asking the processor.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define VARNEL_AVX2_PATH 1
#include <immintrin.h>
#endif

namespace varnel::support {

namespace {

// Sixty-four bytes per block, so that one bit per byte fills exactly one 64-bit mask word.
constexpr std::size_t block = class_block_bytes;

// Each path classifies one whole block of 64 readable bytes at `bytes` against the classes, each
// spread over a vector beforehand, writing the mask of class c to `out[c * stride]`.

template <std::size_t N>
void block_portable(const char *bytes, const char (&wanted)[N], std::uint64_t *out,
                    std::size_t stride) {
  // Bit i of class c's mask is set when byte i equals that class. Writing at `c * stride` lays
  // each class's masks for all blocks side by side, so block b of class c lands at `masks[c *
  // blocks + b]`.
  for (std::size_t c = 0; c < N; ++c) {
    std::uint64_t mask = 0;
    for (std::size_t i = 0; i < block; ++i) {
      mask |= static_cast<std::uint64_t>(bytes[i] == wanted[c]) << i;
    }
    out[c * stride] = mask;
  }
}

#if defined(__SSE2__)
// `_mm_movemask_epi8` yields one bit per lane in an int. It goes through unsigned to 64 bits so
// that the later shifts by 32 and 48 stay in range.
std::uint64_t lane_bits(__m128i lanes) {
  return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(lanes)));
}

template <std::size_t N>
void block_sse2(const char *bytes, const __m128i (&wanted)[N], std::uint64_t *out,
                std::size_t stride) {
  // The four loads happen once per block, before the class loop, so every class compares against
  // registers already filled. Vector k supplies bits 16k to 16k+15 of the mask.
  const auto *at = reinterpret_cast<const __m128i *>(bytes);
  const __m128i v0 = _mm_loadu_si128(at);
  const __m128i v1 = _mm_loadu_si128(at + 1);
  const __m128i v2 = _mm_loadu_si128(at + 2);
  const __m128i v3 = _mm_loadu_si128(at + 3);
  for (std::size_t c = 0; c < N; ++c) {
    out[c * stride] = lane_bits(_mm_cmpeq_epi8(v0, wanted[c])) |
                      lane_bits(_mm_cmpeq_epi8(v1, wanted[c])) << 16 |
                      lane_bits(_mm_cmpeq_epi8(v2, wanted[c])) << 32 |
                      lane_bits(_mm_cmpeq_epi8(v3, wanted[c])) << 48;
  }
}
#endif

#if defined(VARNEL_AVX2_PATH)
template <std::size_t N>
__attribute__((target("avx2"))) void block_avx2(const char *bytes, const __m256i (&wanted)[N],
                                                std::uint64_t *out, std::size_t stride) {
  // The two halves hold bytes 0 to 31 and 32 to 63. Each movemask result is cast to 32 unsigned
  // bits because a sign-extended negative int would set the mask's upper half.
  const auto *at = reinterpret_cast<const __m256i *>(bytes);
  const __m256i low = _mm256_loadu_si256(at);
  const __m256i high = _mm256_loadu_si256(at + 1);
  for (std::size_t c = 0; c < N; ++c) {
    const auto low_bits =
        static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, wanted[c])));
    const auto high_bits =
        static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, wanted[c])));
    out[c * stride] = low_bits | static_cast<std::uint64_t>(high_bits) << 32;
  }
}

template <std::size_t N>
__attribute__((target("avx512bw"))) void block_avx512(const char *bytes,
                                                      const __m512i (&wanted)[N],
                                                      std::uint64_t *out, std::size_t stride) {
  // A single 64-byte load, and the compare hands back the 64-bit mask directly, with no movemask
  // step.
  const __m512i all = _mm512_loadu_si512(bytes);
  for (std::size_t c = 0; c < N; ++c) {
    out[c * stride] = _mm512_cmpeq_epi8_mask(all, wanted[c]);
  }
}
#endif

// The loop over the blocks, written once per path so that each path's block step inlines into it
// with the spread classes kept in registers. A block that reaches past the end of the text goes
// through a zero-padded copy.
#define VARNEL_CLASSIFY_LOOP(block_step)                                                           \
  const std::size_t size = text.size();                                                            \
  for (std::size_t b = 0; b < blocks; ++b) {                                                       \
    const std::size_t start = from + b * block;                                                    \
    std::uint64_t *const out = masks + b;                                                          \
    if (start <= size && size - start >= block) {                                                  \
      block_step<N>(text.data() + start, wanted, out, blocks);                                     \
      continue;                                                                                    \
    }                                                                                              \
    if (start >= size) {                                                                           \
      for (std::size_t c = 0; c < N; ++c) {                                                        \
        out[c * blocks] = 0;                                                                       \
      }                                                                                            \
      continue;                                                                                    \
    }                                                                                              \
    const std::size_t length = size - start;                                                       \
    char padded[block] = {};                                                                       \
    std::memcpy(padded, text.data() + start, length);                                              \
    block_step<N>(padded, wanted, out, blocks);                                                    \
    const std::uint64_t kept = (std::uint64_t{1} << length) - 1; /* length < 64 here */           \
    for (std::size_t c = 0; c < N; ++c) {                                                          \
      out[c * blocks] &= kept;                                                                     \
    }                                                                                              \
  }

template <std::size_t N>
void classify_portable(std::string_view text, std::size_t from, std::size_t blocks,
                       const char *classes, std::uint64_t *masks) {
  // Copying into a local array of the compile-time size N lets the inner compares unroll.
  char wanted[N];
  std::memcpy(wanted, classes, N);
  // Example with a text of 100 bytes, `from` 0 and 3 blocks. Block 0 is read in place. Block 1
  // starts at 64 with 36 bytes left, so it goes through the zeroed copy and is masked with 2^36 -
  // 1. Block 2 starts at 128, past the end, so every class gets 0. The test `start <= size` comes
  // first so that `size - start` cannot wrap.
  VARNEL_CLASSIFY_LOOP(block_portable)
}

template <std::size_t N>
void classify_baseline(std::string_view text, std::size_t from, std::size_t blocks,
                       const char *classes, std::uint64_t *masks) {
#if defined(__SSE2__)
  // Each class byte is spread over all sixteen lanes once, before the loop, so the block step only
  // compares.
  __m128i wanted[N];
  for (std::size_t c = 0; c < N; ++c) {
    wanted[c] = _mm_set1_epi8(classes[c]);
  }
  VARNEL_CLASSIFY_LOOP(block_sse2)
#else
  classify_portable<N>(text, from, blocks, classes, masks);
#endif
}

#if defined(VARNEL_AVX2_PATH)
template <std::size_t N>
__attribute__((target("avx2"))) void classify_avx2(std::string_view text, std::size_t from,
                                                   std::size_t blocks, const char *classes,
                                                   std::uint64_t *masks) {
  // The target attribute lets this function use AVX2 although the file is built without it.
  // Dispatch reaches it only after `can_classify_with` has asked the processor.
  __m256i wanted[N];
  for (std::size_t c = 0; c < N; ++c) {
    wanted[c] = _mm256_set1_epi8(classes[c]);
  }
  VARNEL_CLASSIFY_LOOP(block_avx2)
}

template <std::size_t N>
__attribute__((target("avx512bw"))) void classify_avx512(std::string_view text, std::size_t from,
                                                         std::size_t blocks, const char *classes,
                                                         std::uint64_t *masks) {
  __m512i wanted[N];
  for (std::size_t c = 0; c < N; ++c) {
    wanted[c] = _mm512_set1_epi8(classes[c]);
  }
  VARNEL_CLASSIFY_LOOP(block_avx512)
}

// With the popcnt target, the builtin can become the single instruction. `count_marks` calls this
// only after the processor confirms it has popcnt.
__attribute__((target("popcnt"))) std::uint64_t count_marks_popcnt(const std::uint64_t *masks,
                                                                   std::size_t words) {
  std::uint64_t count = 0;
  for (std::size_t i = 0; i < words; ++i) {
    count += static_cast<std::uint64_t>(__builtin_popcountll(masks[i]));
  }
  return count;
}
#endif

#undef VARNEL_CLASSIFY_LOOP

template <std::size_t N>
void classify_n(ClassifyPath path, std::string_view text, std::size_t from, std::size_t blocks,
                const char *classes, std::uint64_t *masks) {
  // On builds without the x86-64 vector paths, the Avx2 and Avx512 cases break out and fall
  // through to the baseline call at the end.
  switch (path) {
  case ClassifyPath::Portable:
    classify_portable<N>(text, from, blocks, classes, masks);
    return;
  case ClassifyPath::Sse2:
    classify_baseline<N>(text, from, blocks, classes, masks);
    return;
  case ClassifyPath::Avx2:
#if defined(VARNEL_AVX2_PATH)
    classify_avx2<N>(text, from, blocks, classes, masks);
    return;
#else
    break;
#endif
  case ClassifyPath::Avx512:
#if defined(VARNEL_AVX2_PATH)
    classify_avx512<N>(text, from, blocks, classes, masks);
    return;
#else
    break;
#endif
  }
  classify_baseline<N>(text, from, blocks, classes, masks);
}

// The `||` fold stops at the first count that matches; for example, with a count of 3 only
// `classify_n<3>` runs. A count of 0 matches no instance, so nothing is written to `masks`.
template <std::size_t... Ns>
void classify_count(ClassifyPath path, std::string_view text, std::size_t from,
                    std::size_t blocks, const ByteClasses &classes, std::uint64_t *masks,
                    std::index_sequence<Ns...> /*counts less one*/) {
  // Picks the instance whose count of classes is known when it is compiled, so its loops unroll.
  (void)((classes.count == Ns + 1 &&
          (classify_n<Ns + 1>(path, text, from, blocks, classes.bytes, masks), true)) ||
         ...);
}

} // namespace

// Portable and SSE2 are settled when the file is compiled, while the two wider paths ask the
// running processor.
bool can_classify_with(ClassifyPath path) {
  switch (path) {
  case ClassifyPath::Portable:
    return true;
  case ClassifyPath::Sse2:
#if defined(__SSE2__)
    return true;
#else
    return false;
#endif
  case ClassifyPath::Avx2:
#if defined(VARNEL_AVX2_PATH)
    return __builtin_cpu_supports("avx2") != 0;
#else
    return false;
#endif
  case ClassifyPath::Avx512:
#if defined(VARNEL_AVX2_PATH)
    return __builtin_cpu_supports("avx512bw") != 0;
#else
    return false;
#endif
  }
  // Only a value outside the listed enumerators reaches this line.
  return false;
}

ClassifyPath fastest_classify_path() {
  // The paths are tried widest first, so the first runnable one is the fastest. Portable is the
  // answer when none of them runs, as on a target without SSE2.
  for (const ClassifyPath path : {ClassifyPath::Avx512, ClassifyPath::Avx2, ClassifyPath::Sse2}) {
    if (can_classify_with(path)) {
      return path;
    }
  }
  return ClassifyPath::Portable;
}

std::uint64_t count_marks(const std::uint64_t *masks, std::size_t words) {
#if defined(VARNEL_AVX2_PATH)
  if (__builtin_cpu_supports("popcnt") != 0) {
    return count_marks_popcnt(masks, words);
  }
#endif
  // The fallback counts the same bits with the standard library's popcount.
  std::uint64_t count = 0;
  for (std::size_t i = 0; i < words; ++i) {
    count += static_cast<std::uint64_t>(std::popcount(masks[i]));
  }
  return count;
}

void classify_blocks(std::string_view text, std::size_t from, std::size_t blocks,
                     const ByteClasses &classes, std::uint64_t *masks) {
  // The processor is queried again on every call, since the fastest path is not cached.
  classify_blocks_with(fastest_classify_path(), text, from, blocks, classes, masks);
}

void classify_blocks_with(ClassifyPath path, std::string_view text, std::size_t from,
                          std::size_t blocks, const ByteClasses &classes, std::uint64_t *masks) {
  // Swapping in the fastest runnable path means a request for AVX-512 on a processor without it
  // still produces correct masks.
  if (!can_classify_with(path)) {
    path = fastest_classify_path();
  }
  // The index sequence 0 to 9 stands for class counts 1 to `max_count`, one instance per count.
  classify_count(path, text, from, blocks, classes, masks,
                 std::make_index_sequence<ByteClasses::max_count>());
}

} // namespace varnel::support
