#include "support/byte_search.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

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

} // namespace

std::size_t find_last_byte(std::string_view text, char byte) {
  const std::uint64_t pattern = ones * static_cast<unsigned char>(byte);
  std::size_t end = text.size();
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
  for (; i + last_offset + 8 <= size; i += 8) {
    std::uint64_t lanes = ~std::uint64_t{0};
    for (std::size_t k = 0; k < pattern.size() && lanes != 0; ++k) {
      std::uint64_t word;
      std::memcpy(&word, text.data() + i + k, sizeof word);
      lanes &= matching_bytes(word, ones * static_cast<unsigned char>(pattern[k]));
    }
    if (lanes != 0) {
      const int bit = std::endian::native == std::endian::little ? std::countr_zero(lanes)
                                                                 : std::countl_zero(lanes);
      return i + static_cast<std::size_t>(bit / 8);
    }
  }
  for (; i + last_offset < size; ++i) {
    if (text.compare(i, pattern.size(), pattern) == 0) {
      return i;
    }
  }
  return std::string_view::npos;
}

std::uint64_t count_byte(std::string_view text, char byte) {
  const auto *bytes = reinterpret_cast<const unsigned char *>(text.data());
  const auto wanted = static_cast<unsigned char>(byte);
  std::uint64_t count = 0;
  std::size_t i = 0;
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
