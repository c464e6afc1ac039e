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

constexpr std::uint64_t ones = 0x0101010101010101ULL;
constexpr std::uint64_t low7 = 0x7F7F7F7F7F7F7F7FULL;

// Sets the high bit of exactly the bytes of `word` equal to the byte repeated in `pattern`, with
// no carry between bytes.
std::uint64_t matching_bytes(std::uint64_t word, std::uint64_t pattern) {
  word ^= pattern;
  return ~(((word & low7) + low7) | word | low7);
}

std::uint64_t load_word(std::string_view text, std::size_t at) {
  std::uint64_t word;
  std::memcpy(&word, text.data() + at, sizeof word);
  return word;
}

// Returns the index, in memory order, of the first byte of `lanes` with its high bit set.
std::size_t first_lane(std::uint64_t lanes) {
  const int bit = std::endian::native == std::endian::little ? std::countr_zero(lanes)
                                                             : std::countl_zero(lanes);
  return static_cast<std::size_t>(bit / 8);
}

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

std::size_t find_text(std::string_view text, std::string_view pattern, std::size_t from) {
  const std::size_t size = text.size();
  if (pattern.empty() || from > size || size - from < pattern.size()) {
    return pattern.empty() && from <= size ? from : std::string_view::npos;
  }
  if (pattern.size() == 1) {
    const void *found = std::memchr(text.data() + from, pattern.front(), size - from);
    return found == nullptr
               ? std::string_view::npos
               : static_cast<std::size_t>(static_cast<const char *>(found) - text.data());
  }
  // Eight candidate positions at a time: a lane survives only when every byte of the pattern
  // sits at its offset from it. In code the first byte of a comment opener is common, so
  // stopping at each of its places would cost more than this.
  const std::size_t last_offset = pattern.size() - 1;
  std::size_t i = from;
#if defined(__SSE2__)
  // The same in sixteen lanes where the processor has them; the word loop below finishes.
  if (pattern.size() == 2 || pattern.size() == 3) {
    const __m128i first = _mm_set1_epi8(pattern[0]);
    const __m128i second = _mm_set1_epi8(pattern[1]);
    const __m128i last = _mm_set1_epi8(pattern.back());
    std::size_t found = std::string_view::npos;
    if (pattern.size() == 2) {
      // A comment opener is the pattern the scan looks for most, so it skips the third compare.
      found = first_candidate(i, size - last_offset, [&](std::size_t at) {
        return _mm_and_si128(_mm_cmpeq_epi8(load_vector(text, at), first),
                             _mm_cmpeq_epi8(load_vector(text, at + 1), second));
      });
    } else {
      found = first_candidate(i, size - last_offset, [&](std::size_t at) {
        return _mm_and_si128(_mm_and_si128(_mm_cmpeq_epi8(load_vector(text, at), first),
                                           _mm_cmpeq_epi8(load_vector(text, at + 1), second)),
                             _mm_cmpeq_epi8(load_vector(text, at + 2), last));
      });
    }
    if (found != std::string_view::npos) {
      return found;
    }
  }
#endif
  if (pattern.size() <= 3) {
    const std::uint64_t first = ones * static_cast<unsigned char>(pattern[0]);
    const std::uint64_t second = ones * static_cast<unsigned char>(pattern[1]);
    const std::uint64_t third = ones * static_cast<unsigned char>(pattern.back());
    for (; i + last_offset + 8 <= size; i += 8) {
      std::uint64_t lanes = matching_bytes(load_word(text, i), first) &
                            matching_bytes(load_word(text, i + 1), second);
      if (pattern.size() == 3 && lanes != 0) {
        lanes &= matching_bytes(load_word(text, i + 2), third);
      }
      if (lanes != 0) {
        return i + first_lane(lanes);
      }
    }
  } else {
    for (; i + last_offset + 8 <= size; i += 8) {
      std::uint64_t lanes = ~std::uint64_t{0};
      for (std::size_t k = 0; k < pattern.size() && lanes != 0; ++k) {
        lanes &=
            matching_bytes(load_word(text, i + k), ones * static_cast<unsigned char>(pattern[k]));
      }
      if (lanes != 0) {
        return i + first_lane(lanes);
      }
    }
  }
  for (; i + last_offset < size; ++i) {
    if (text.compare(i, pattern.size(), pattern) == 0) {
      return i;
    }
  }
  return std::string_view::npos;
}

std::size_t find_either_text(std::string_view text, std::string_view first, std::string_view second,
                             std::size_t from) {
  std::size_t i = from;
#if defined(__SSE2__)
  // One pass tests each position for both patterns, where two searches would read the text twice.
  if (first.size() == 3 && second.size() == 3 && text.size() >= 3 && from <= text.size()) {
    const __m128i a0 = _mm_set1_epi8(first[0]);
    const __m128i a1 = _mm_set1_epi8(first[1]);
    const __m128i a2 = _mm_set1_epi8(first[2]);
    const __m128i b0 = _mm_set1_epi8(second[0]);
    const __m128i b1 = _mm_set1_epi8(second[1]);
    const __m128i b2 = _mm_set1_epi8(second[2]);
    const auto is_run = [](std::string_view pattern) {
      return pattern[0] == pattern[1] && pattern[1] == pattern[2];
    };
    std::size_t found = std::string_view::npos;
    if (is_run(first) && is_run(second)) {
      // Three equal bytes in a row, the first one of the two wanted: fewer compares for quotes.
      found = first_candidate(i, text.size() - 2, [&](std::size_t at) {
        const __m128i v0 = load_vector(text, at);
        const __m128i v1 = load_vector(text, at + 1);
        const __m128i v2 = load_vector(text, at + 2);
        return _mm_and_si128(_mm_and_si128(_mm_cmpeq_epi8(v0, v1), _mm_cmpeq_epi8(v1, v2)),
                             _mm_or_si128(_mm_cmpeq_epi8(v0, a0), _mm_cmpeq_epi8(v0, b0)));
      });
      if (found != std::string_view::npos) {
        return found;
      }
      return std::min(find_text(text, first, i), find_text(text, second, i));
    }
    found = first_candidate(i, text.size() - 2, [&](std::size_t at) {
      const __m128i v0 = load_vector(text, at);
      const __m128i v1 = load_vector(text, at + 1);
      const __m128i v2 = load_vector(text, at + 2);
      return _mm_or_si128(
          _mm_and_si128(_mm_and_si128(_mm_cmpeq_epi8(v0, a0), _mm_cmpeq_epi8(v1, a1)),
                        _mm_cmpeq_epi8(v2, a2)),
          _mm_and_si128(_mm_and_si128(_mm_cmpeq_epi8(v0, b0), _mm_cmpeq_epi8(v1, b1)),
                        _mm_cmpeq_epi8(v2, b2)));
    });
    if (found != std::string_view::npos) {
      return found;
    }
  }
#endif
  return std::min(find_text(text, first, i), find_text(text, second, i));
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

std::uint64_t count_byte(std::string_view text, char byte) {
  const auto *bytes = reinterpret_cast<const unsigned char *>(text.data());
  const auto wanted = static_cast<unsigned char>(byte);
  std::uint64_t count = 0;
  std::size_t i = 0;
#if defined(__SSE2__)
  // Sixteen byte counters, each taking at most 255 matches before they are summed; four vectors a
  // round keep the loop's own bookkeeping small next to the compares.
  const __m128i wanted_lanes = _mm_set1_epi8(byte);
  const __m128i zero = _mm_setzero_si128();
  while (i + 64 <= text.size()) {
    const std::size_t rounds = std::min<std::size_t>((text.size() - i) / 64, 63);
    __m128i counters = zero;
    for (std::size_t r = 0; r < rounds; ++r, i += 64) {
      const __m128i a = _mm_add_epi8(_mm_cmpeq_epi8(load_vector(text, i), wanted_lanes),
                                     _mm_cmpeq_epi8(load_vector(text, i + 16), wanted_lanes));
      const __m128i b = _mm_add_epi8(_mm_cmpeq_epi8(load_vector(text, i + 32), wanted_lanes),
                                     _mm_cmpeq_epi8(load_vector(text, i + 48), wanted_lanes));
      counters = _mm_sub_epi8(_mm_sub_epi8(counters, a), b);
    }
    const __m128i sums = _mm_sad_epu8(counters, zero);
    count += static_cast<std::uint64_t>(_mm_extract_epi16(sums, 0)) +
             static_cast<std::uint64_t>(_mm_extract_epi16(sums, 4));
  }
  while (i + 16 <= text.size()) {
    const std::size_t rounds = std::min<std::size_t>((text.size() - i) / 16, 255);
    __m128i counters = zero;
    for (std::size_t r = 0; r < rounds; ++r, i += 16) {
      counters = _mm_sub_epi8(counters, _mm_cmpeq_epi8(load_vector(text, i), wanted_lanes));
    }
    const __m128i sums = _mm_sad_epu8(counters, zero);
    count += static_cast<std::uint64_t>(_mm_extract_epi16(sums, 0)) +
             static_cast<std::uint64_t>(_mm_extract_epi16(sums, 4));
  }
#endif
  // Blocks of a fixed size let the compiler turn the inner loop into vector compares at -O2.
  constexpr std::size_t block = 64;
  for (; i + block <= text.size(); i += block) {
    unsigned block_count = 0;
    for (std::size_t k = 0; k < block; ++k) {
      block_count += bytes[i + k] == wanted ? 1u : 0u;
    }
    count += block_count;
  }
  for (; i < text.size(); ++i) {
    count += bytes[i] == wanted ? 1u : 0u;
  }
  return count;
}

} // namespace varnel::support
