#include "support/utf8.hpp"

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace varnel::support {

namespace {

bool in_range(unsigned char c, unsigned char low, unsigned char high) {
  return c >= low && c <= high;
}

} // namespace

// Follows the well-formed byte sequences table of the Unicode standard; stopping at the first
// byte that breaks it yields the maximal ill-formed subpart that one U+FFFD replaces.
Utf8Sequence utf8_sequence_at(std::string_view text, std::size_t at) {
  const auto *bytes = reinterpret_cast<const unsigned char *>(text.data());
  const std::size_t size = text.size();
  const unsigned char lead = bytes[at];
  if (lead < 0x80) {
    return {true, 1, lead};
  }
  std::size_t needed = 0;
  unsigned char second_low = 0x80;
  unsigned char second_high = 0xBF;
  char32_t code_point = 0;
  if (in_range(lead, 0xC2, 0xDF)) {
    needed = 1;
    code_point = lead & 0x1Fu;
  } else if (in_range(lead, 0xE0, 0xEF)) {
    needed = 2;
    second_low = lead == 0xE0 ? 0xA0 : 0x80;
    second_high = lead == 0xED ? 0x9F : 0xBF;
    code_point = lead & 0x0Fu;
  } else if (in_range(lead, 0xF0, 0xF4)) {
    needed = 3;
    second_low = lead == 0xF0 ? 0x90 : 0x80;
    second_high = lead == 0xF4 ? 0x8F : 0xBF;
    code_point = lead & 0x07u;
  } else {
    return {false, 1, 0};
  }
  for (std::size_t k = 1; k <= needed; ++k) {
    const unsigned char low = k == 1 ? second_low : 0x80;
    const unsigned char high = k == 1 ? second_high : 0xBF;
    if (at + k >= size || !in_range(bytes[at + k], low, high)) {
      return {false, k, 0};
    }
    code_point = (code_point << 6) | (bytes[at + k] & 0x3Fu);
  }
  return {true, needed + 1, code_point};
}

bool is_valid_utf8(std::string_view text) {
  const auto *bytes = reinterpret_cast<const unsigned char *>(text.data());
  const std::size_t size = text.size();
  std::size_t i = 0;
  while (i < size) {
#if defined(__SSE2__)
    // Source text is mostly ASCII: a run of it goes 64 bytes at a time, one test of the top bits.
    while (i + 64 <= size) {
      const auto *block = reinterpret_cast<const __m128i *>(bytes + i);
      const __m128i low = _mm_or_si128(_mm_loadu_si128(block), _mm_loadu_si128(block + 1));
      const __m128i high = _mm_or_si128(_mm_loadu_si128(block + 2), _mm_loadu_si128(block + 3));
      if (_mm_movemask_epi8(_mm_or_si128(low, high)) != 0) {
        break;
      }
      i += 64;
    }
    if (i == size) {
      break;
    }
#endif
    // Test 32 bytes at a time and decode only around what is not ASCII.
    if (i + 32 <= size) {
      std::uint64_t words[4];
      std::memcpy(words, bytes + i, sizeof words);
      if (((words[0] | words[1] | words[2] | words[3]) & 0x8080808080808080ULL) == 0) {
        i += 32;
        continue;
      }
    }
    if (i + 8 <= size) {
      std::uint64_t word;
      std::memcpy(&word, bytes + i, sizeof word);
      if ((word & 0x8080808080808080ULL) == 0) {
        i += 8;
        continue;
      }
    }
    const Utf8Sequence sequence = utf8_sequence_at(text, i);
    if (!sequence.valid) {
      return false;
    }
    i += sequence.length;
  }
  return true;
}

std::string decode_utf8_lossy(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  append_utf8_lossy(out, text);
  return out;
}

void append_utf8_lossy(std::string &out, std::string_view text) {
  constexpr std::string_view replacement = "\xEF\xBF\xBD";
  std::size_t run_start = 0; // start of the well-formed bytes not yet appended
  std::size_t i = 0;
  while (i < text.size()) {
    const Utf8Sequence sequence = utf8_sequence_at(text, i);
    if (!sequence.valid) {
      out.append(text.substr(run_start, i - run_start));
      out.append(replacement);
      run_start = i + sequence.length;
    }
    i += sequence.length;
  }
  out.append(text.substr(run_start));
}

} // namespace varnel::support
