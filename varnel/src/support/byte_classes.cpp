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

constexpr std::size_t block = class_block_bytes;

// Each path classifies one whole block of 64 readable bytes at `bytes`, writing the mask of class
// c to `out[c * stride]`.

template <std::size_t N>
void block_portable(const char *bytes, const char *classes, std::uint64_t *out,
                    std::size_t stride) {
  for (std::size_t c = 0; c < N; ++c) {
    std::uint64_t mask = 0;
    for (std::size_t i = 0; i < block; ++i) {
      mask |= static_cast<std::uint64_t>(bytes[i] == classes[c]) << i;
    }
    out[c * stride] = mask;
  }
}

#if defined(__SSE2__)
std::uint64_t lane_bits(__m128i lanes) {
  return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(lanes)));
}

template <std::size_t N>
void block_sse2(const char *bytes, const char *classes, std::uint64_t *out, std::size_t stride) {
  const auto *at = reinterpret_cast<const __m128i *>(bytes);
  const __m128i v0 = _mm_loadu_si128(at);
  const __m128i v1 = _mm_loadu_si128(at + 1);
  const __m128i v2 = _mm_loadu_si128(at + 2);
  const __m128i v3 = _mm_loadu_si128(at + 3);
  for (std::size_t c = 0; c < N; ++c) {
    const __m128i wanted = _mm_set1_epi8(classes[c]);
    out[c * stride] = lane_bits(_mm_cmpeq_epi8(v0, wanted)) |
                      lane_bits(_mm_cmpeq_epi8(v1, wanted)) << 16 |
                      lane_bits(_mm_cmpeq_epi8(v2, wanted)) << 32 |
                      lane_bits(_mm_cmpeq_epi8(v3, wanted)) << 48;
  }
}
#endif

#if defined(VARNEL_AVX2_PATH)
template <std::size_t N>
__attribute__((target("avx512bw"))) void block_avx512(const char *bytes, const char *classes,
                                                      std::uint64_t *out, std::size_t stride) {
  const __m512i all = _mm512_loadu_si512(bytes);
  for (std::size_t c = 0; c < N; ++c) {
    out[c * stride] = _mm512_cmpeq_epi8_mask(all, _mm512_set1_epi8(classes[c]));
  }
}

template <std::size_t N>
__attribute__((target("avx2"))) void block_avx2(const char *bytes, const char *classes,
                                                std::uint64_t *out, std::size_t stride) {
  const auto *at = reinterpret_cast<const __m256i *>(bytes);
  const __m256i low = _mm256_loadu_si256(at);
  const __m256i high = _mm256_loadu_si256(at + 1);
  for (std::size_t c = 0; c < N; ++c) {
    const __m256i wanted = _mm256_set1_epi8(classes[c]);
    const auto low_bits = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, wanted)));
    const auto high_bits =
        static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, wanted)));
    out[c * stride] = low_bits | static_cast<std::uint64_t>(high_bits) << 32;
  }
}
#endif

// Classifies the block at `start`, which reaches past the end of `text` or starts past it, through
// a zero-padded copy; `whole_block` is one of the paths above.
template <std::size_t N, typename WholeBlock>
void partial_block(std::string_view text, std::size_t start, const char *classes,
                   std::uint64_t *out, std::size_t stride, WholeBlock whole_block) {
  if (start >= text.size()) {
    for (std::size_t c = 0; c < N; ++c) {
      out[c * stride] = 0;
    }
    return;
  }
  const std::size_t length = text.size() - start;
  char padded[block] = {};
  std::memcpy(padded, text.data() + start, length);
  whole_block(padded, classes, out, stride);
  const std::uint64_t kept = (std::uint64_t{1} << length) - 1; // length < 64 here
  for (std::size_t c = 0; c < N; ++c) {
    out[c * stride] &= kept;
  }
}

// The loop over the blocks, written once per path so that each path's block step inlines into it.
#define VARNEL_CLASSIFY_LOOP(block_step)                                                           \
  const std::size_t size = text.size();                                                            \
  for (std::size_t b = 0; b < blocks; ++b) {                                                       \
    const std::size_t start = from + b * block;                                                    \
    if (start <= size && size - start >= block) {                                                  \
      block_step<N>(text.data() + start, classes, masks + b, blocks);                              \
    } else {                                                                                       \
      partial_block<N>(text, start, classes, masks + b, blocks, block_step<N>);                    \
    }                                                                                              \
  }

template <std::size_t N>
void classify_portable(std::string_view text, std::size_t from, std::size_t blocks,
                       const char *classes, std::uint64_t *masks) {
  VARNEL_CLASSIFY_LOOP(block_portable)
}

template <std::size_t N>
void classify_baseline(std::string_view text, std::size_t from, std::size_t blocks,
                       const char *classes, std::uint64_t *masks) {
#if defined(__SSE2__)
  VARNEL_CLASSIFY_LOOP(block_sse2)
#else
  VARNEL_CLASSIFY_LOOP(block_portable)
#endif
}

#if defined(VARNEL_AVX2_PATH)
template <std::size_t N>
__attribute__((target("avx2"))) void classify_avx2(std::string_view text, std::size_t from,
                                                   std::size_t blocks, const char *classes,
                                                   std::uint64_t *masks) {
  VARNEL_CLASSIFY_LOOP(block_avx2)
}

template <std::size_t N>
__attribute__((target("avx512bw"))) void classify_avx512(std::string_view text, std::size_t from,
                                                         std::size_t blocks, const char *classes,
                                                         std::uint64_t *masks) {
  VARNEL_CLASSIFY_LOOP(block_avx512)
}

// The widest path this processor has, asked once.
enum class Width { Baseline, Avx2, Avx512 };

Width widest_path() {
  static const Width width = __builtin_cpu_supports("avx512bw") != 0 ? Width::Avx512
                             : __builtin_cpu_supports("avx2") != 0   ? Width::Avx2
                                                                     : Width::Baseline;
  return width;
}

bool has_popcnt() {
  static const bool has = __builtin_cpu_supports("popcnt") != 0;
  return has;
}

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

enum class Path { Portable, Best };

template <std::size_t N>
void classify_n(Path path, std::string_view text, std::size_t from, std::size_t blocks,
                const char *classes, std::uint64_t *masks) {
  if (path == Path::Portable) {
    classify_portable<N>(text, from, blocks, classes, masks);
    return;
  }
#if defined(VARNEL_AVX2_PATH)
  switch (widest_path()) {
  case Width::Avx512:
    classify_avx512<N>(text, from, blocks, classes, masks);
    return;
  case Width::Avx2:
    classify_avx2<N>(text, from, blocks, classes, masks);
    return;
  case Width::Baseline:
    break;
  }
#endif
  classify_baseline<N>(text, from, blocks, classes, masks);
}

template <std::size_t... Ns>
void classify_count(Path path, std::string_view text, std::size_t from, std::size_t blocks,
                    const ByteClasses &classes, std::uint64_t *masks,
                    std::index_sequence<Ns...> /*counts less one*/) {
  // Picks the instance whose count of classes is known when it is compiled, so its loops unroll.
  (void)((classes.count == Ns + 1 &&
          (classify_n<Ns + 1>(path, text, from, blocks, classes.bytes, masks), true)) ||
         ...);
}

void classify(Path path, std::string_view text, std::size_t from, std::size_t blocks,
              const ByteClasses &classes, std::uint64_t *masks) {
  classify_count(path, text, from, blocks, classes, masks,
                 std::make_index_sequence<ByteClasses::max_count>());
}

} // namespace

std::uint64_t count_marks(const std::uint64_t *masks, std::size_t words) {
#if defined(VARNEL_AVX2_PATH)
  if (has_popcnt()) {
    return count_marks_popcnt(masks, words);
  }
#endif
  std::uint64_t count = 0;
  for (std::size_t i = 0; i < words; ++i) {
    count += static_cast<std::uint64_t>(std::popcount(masks[i]));
  }
  return count;
}

void classify_blocks(std::string_view text, std::size_t from, std::size_t blocks,
                     const ByteClasses &classes, std::uint64_t *masks) {
  classify(Path::Best, text, from, blocks, classes, masks);
}

void classify_blocks_portable(std::string_view text, std::size_t from, std::size_t blocks,
                              const ByteClasses &classes, std::uint64_t *masks) {
  classify(Path::Portable, text, from, blocks, classes, masks);
}

} // namespace varnel::support
