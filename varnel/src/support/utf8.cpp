#include "support/utf8.hpp"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace varnel::support {

namespace {

struct Sequence {
  bool valid;
  std::size_t length; // of the character when valid, of the ill-formed prefix otherwise (>= 1)
};

bool in_range(unsigned char c, unsigned char low, unsigned char high) {
  return c >= low && c <= high;
}

// Follows the well-formed byte sequences table of the Unicode standard; stopping at the first
// byte that breaks it yields the maximal ill-formed subpart that one U+FFFD replaces.
Sequence sequence_at(const unsigned char *bytes, std::size_t size, std::size_t at) {
  const unsigned char lead = bytes[at];
  if (lead < 0x80) {
    return {true, 1};
  }
  std::size_t needed = 0;
  unsigned char second_low = 0x80;
  unsigned char second_high = 0xBF;
  if (in_range(lead, 0xC2, 0xDF)) {
    needed = 1;
  } else if (lead == 0xE0) {
    needed = 2;
    second_low = 0xA0;
  } else if (in_range(lead, 0xE1, 0xEC) || in_range(lead, 0xEE, 0xEF)) {
    needed = 2;
  } else if (lead == 0xED) {
    needed = 2;
    second_high = 0x9F;
  } else if (lead == 0xF0) {
    needed = 3;
    second_low = 0x90;
  } else if (in_range(lead, 0xF1, 0xF3)) {
    needed = 3;
  } else if (lead == 0xF4) {
    needed = 3;
    second_high = 0x8F;
  } else {
    return {false, 1};
  }
  for (std::size_t k = 1; k <= needed; ++k) {
    const unsigned char low = k == 1 ? second_low : 0x80;
    const unsigned char high = k == 1 ? second_high : 0xBF;
    if (at + k >= size || !in_range(bytes[at + k], low, high)) {
      return {false, k};
    }
  }
  return {true, needed + 1};
}

} // namespace

bool is_valid_utf8(std::string_view text) {
  const auto *bytes = reinterpret_cast<const unsigned char *>(text.data());
  const std::size_t size = text.size();
  std::size_t i = 0;
  while (i < size) {
    // Source text is mostly ASCII: test eight bytes at a time and decode only around the rest.
    if (i + 8 <= size) {
      std::uint64_t word;
      std::memcpy(&word, bytes + i, sizeof word);
      if ((word & 0x8080808080808080ULL) == 0) {
        i += 8;
        continue;
      }
    }
    const Sequence sequence = sequence_at(bytes, size, i);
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
  const auto *bytes = reinterpret_cast<const unsigned char *>(text.data());
  std::size_t run_start = 0; // start of the well-formed bytes not yet appended
  std::size_t i = 0;
  while (i < text.size()) {
    const Sequence sequence = sequence_at(bytes, text.size(), i);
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
