#include "support/byte_search.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace varnel::support {

namespace {

#if !defined(__GLIBC__)
constexpr std::uint64_t ones = 0x0101010101010101ULL;
constexpr std::uint64_t low7 = 0x7F7F7F7F7F7F7F7FULL;

// Sets the high bit of exactly the bytes of `word` equal to the byte repeated in `pattern`, with
// no carry between bytes.
std::uint64_t matching_bytes(std::uint64_t word, std::uint64_t pattern) {
  word ^= pattern;
  return ~(((word & low7) + low7) | word | low7);
}
#endif

#if defined(__SSE2__)
__m128i load_vector(std::string_view text, std::size_t at) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i *>(text.data() + at));
}

std::uint64_t lane_bits(__m128i lanes) {
  return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(lanes)));
}

// Returns the first candidate that `lanes_at` (the sixteen candidates from its argument, each lane
// all ones or all zeros) marks at a position from `i` on, trying positions while `i + 16 <= limit`
// and leaving `i` where it stopped; npos when none was marked. Four vectors a round share one test,
// so the loop's own bookkeeping stays small next to the compares.
template <typename LanesAt>
std::size_t first_candidate(std::size_t &i, std::size_t limit, const LanesAt &lanes_at) {
  for (; i + 64 <= limit; i += 64) {
    const __m128i a = lanes_at(i);
    const __m128i b = lanes_at(i + 16);
    const __m128i c = lanes_at(i + 32);
    const __m128i d = lanes_at(i + 48);
    if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d))) != 0) {
      const std::uint64_t bits =
          lane_bits(a) | lane_bits(b) << 16 | lane_bits(c) << 32 | lane_bits(d) << 48;
      return i + static_cast<std::size_t>(std::countr_zero(bits));
    }
  }
  for (; i + 16 <= limit; i += 16) {
    const std::uint64_t bits = lane_bits(lanes_at(i));
    if (bits != 0) {
      return i + static_cast<std::size_t>(std::countr_zero(bits));
    }
  }
  return std::string_view::npos;
}
#endif

} // namespace

std::size_t find_last_byte(std::string_view text, char byte) {
#if defined(__GLIBC__)
  // The C library's backward search uses the widest vectors the processor has.
  if (text.empty()) {
    return std::string_view::npos;
  }
  const void *const found = ::memrchr(text.data(), static_cast<unsigned char>(byte), text.size());
  return found == nullptr
             ? std::string_view::npos
             : static_cast<std::size_t>(static_cast<const char *>(found) - text.data());
#else
  const std::uint64_t pattern = ones * static_cast<unsigned char>(byte);
  std::size_t end = text.size();
#if defined(__SSE2__)
  const __m128i wanted = _mm_set1_epi8(byte);
  // Four vectors a round share one test, as in `first_candidate`: the byte is often far back.
  while (end >= 64) {
    const __m128i a = _mm_cmpeq_epi8(load_vector(text, end - 64), wanted);
    const __m128i b = _mm_cmpeq_epi8(load_vector(text, end - 48), wanted);
    const __m128i c = _mm_cmpeq_epi8(load_vector(text, end - 32), wanted);
    const __m128i d = _mm_cmpeq_epi8(load_vector(text, end - 16), wanted);
    if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d))) != 0) {
      const std::uint64_t bits =
          lane_bits(a) | lane_bits(b) << 16 | lane_bits(c) << 32 | lane_bits(d) << 48;
      return end - 64 + static_cast<std::size_t>(63 - std::countl_zero(bits));
    }
    end -= 64;
  }
  while (end >= 16) {
    const auto mask = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(load_vector(text, end - 16), wanted)));
    if (mask != 0) {
      return end - 16 + static_cast<std::size_t>(31 - std::countl_zero(mask));
    }
    end -= 16;
  }
#endif
  while (end >= 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + end - 8, sizeof word);
    if (matching_bytes(word, pattern) != 0) {
      break;
    }
    end -= 8;
  }
  while (end > 0) {
    --end;
    if (text[end] == byte) {
      return end;
    }
  }
  return std::string_view::npos;
#endif
}

std::size_t find_any_of_three(std::string_view text, std::size_t from, char a, char b, char c) {
  const std::size_t size = text.size();
  std::size_t i = from;
#if defined(__SSE2__)
  const __m128i first = _mm_set1_epi8(a);
  const __m128i second = _mm_set1_epi8(b);
  const __m128i third = _mm_set1_epi8(c);
  const std::size_t found = first_candidate(i, size, [&](std::size_t at) {
    const __m128i bytes = load_vector(text, at);
    return _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, first), _mm_cmpeq_epi8(bytes, second)),
                        _mm_cmpeq_epi8(bytes, third));
  });
  if (found != std::string_view::npos) {
    return found;
  }
#endif
  for (; i < size; ++i) {
    if (text[i] == a || text[i] == b || text[i] == c) {
      return i;
    }
  }
  return size;
}

} // namespace varnel::support
