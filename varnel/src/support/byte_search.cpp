#include "support/byte_search.hpp"

#include <cstdint>
#include <cstring>

namespace varnel::support {

std::size_t find_last_byte(std::string_view text, char byte) {
  constexpr std::uint64_t ones = 0x0101010101010101ULL;
  constexpr std::uint64_t low7 = 0x7F7F7F7F7F7F7F7FULL;
  const std::uint64_t pattern = ones * static_cast<unsigned char>(byte);
  std::size_t end = text.size();
  while (end >= 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + end - 8, sizeof word);
    word ^= pattern;
    // The high bit of each byte that is zero after the XOR, i.e. each match, with no carry
    // between bytes; a word without one holds no match.
    if ((~(((word & low7) + low7) | word | low7)) != 0) {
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
}

} // namespace varnel::support
