/*
 * Checks the block classifier, which marks up to ByteClasses::max_count chosen bytes as one bit
 * mask per class per block. Every path the machine can run must match a plain reference loop over
 * the same text, start and block count. The default entry point must pick a runnable path and give
 * the same bits. count_marks must sum the set bits of a word array.
 */
#include "support/byte_classes.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <random>
#include <string>
#include <vector>

namespace varnel::support {
namespace {

// Paths the host cannot run are skipped through can_classify_with, so a machine without AVX-512
// still tests the others.
constexpr ClassifyPath all_paths[] = {ClassifyPath::Portable, ClassifyPath::Sse2,
                                      ClassifyPath::Avx2, ClassifyPath::Avx512};

// The first `count` of the bytes the scan asks about, and one it never does.
ByteClasses first_classes(std::size_t count) {
  constexpr char bytes[] = {'\n', '[', ']', '/', '"', '\\', '*', '#', '\'', '\xff'};
  static_assert(std::size(bytes) == ByteClasses::max_count);
  ByteClasses classes;
  for (std::size_t c = 0; c < count; ++c) {
    classes.bytes[c] = bytes[c];
  }
  classes.count = count;
  return classes;
}

// The definition itself: bit i of block b is set when the byte there exists and is the class's.
std::vector<std::uint64_t> expected_masks(std::string_view text, std::size_t from,
                                          std::size_t blocks, const ByteClasses &classes) {
  // Masks are class-major, with all blocks of class 0 first and then class 1; with 2 blocks, class
  // 1's second block is masks[3].
  std::vector<std::uint64_t> masks(classes.count * blocks, 0);
  for (std::size_t c = 0; c < classes.count; ++c) {
    for (std::size_t b = 0; b < blocks; ++b) {
      for (std::size_t i = 0; i < class_block_bytes; ++i) {
        const std::size_t at = from + b * class_block_bytes + i;
        // Positions past the text's end set no bit, so a start at or beyond the end gives all-zero
        // masks.
        if (at < text.size() && text[at] == classes.bytes[c]) {
          masks[c * blocks + b] |= std::uint64_t{1} << i;
        }
      }
    }
  }
  return masks;
}

TEST(ByteClasses, EveryPathMarksExactlyTheClassBytes) {
  // A tiny alphabet puts class bytes at every lane of every vector, next to zero bytes (which the
  // padding of a short block holds too) and bytes above 0x7F.
  const std::string alphabet("\n[]/\"\\*#'\xff" "a\0\x80", 13);
  std::mt19937 random(7);
  // Lengths straddle 16-, 64- and 128-byte multiples, and the starts include the text's end and 3
  // past it.
  for (const std::size_t length : {0, 1, 15, 16, 63, 64, 65, 127, 128, 129, 200, 257}) {
    std::string text(length, ' ');
    for (char &c : text) {
      c = alphabet[random() % alphabet.size()];
    }
    for (std::size_t count = 1; count <= ByteClasses::max_count; ++count) {
      const ByteClasses classes = first_classes(count);
      for (const std::size_t from : {std::size_t{0}, std::size_t{1}, std::size_t{17},
                                     std::size_t{64}, length, length + 3}) {
        for (const std::size_t blocks : {1, 2, 5}) {
          const std::vector<std::uint64_t> expected = expected_masks(text, from, blocks, classes);
          for (const ClassifyPath path : all_paths) {
            if (!can_classify_with(path)) {
              continue;
            }
            // All-ones prefill makes a path that leaves any mask unwritten fail the comparison.
            std::vector<std::uint64_t> masks(count * blocks, ~std::uint64_t{0});
            classify_blocks_with(path, text, from, blocks, classes, masks.data());
            ASSERT_EQ(masks, expected) << "path " << static_cast<int>(path) << ", length "
                                       << length << ", classes " << count << ", from " << from
                                       << ", blocks " << blocks;
          }
        }
      }
    }
  }
}

TEST(ByteClasses, TheDefaultPathIsTheFastestThatRuns) {
  EXPECT_TRUE(can_classify_with(ClassifyPath::Portable));
  EXPECT_TRUE(can_classify_with(fastest_classify_path()));
  const std::string text = "a[b]\n";
  std::uint64_t masks[3] = {};
  classify_blocks(text, 0, 1, first_classes(3), masks);
  // In "a[b]\n" the newline sits at index 4, '[' at 1 and ']' at 3, each in its class's slot in
  // first_classes order.
  EXPECT_EQ(masks[0], std::uint64_t{1} << 4);
  EXPECT_EQ(masks[1], std::uint64_t{1} << 1);
  EXPECT_EQ(masks[2], std::uint64_t{1} << 3);
}

TEST(ByteClasses, CountsEveryMark) {
  const std::vector<std::uint64_t> words = {0, 1, ~std::uint64_t{0}, 0x8000000000000001,
                                            0x0123456789abcdef};
  std::uint64_t expected = 0;
  // n runs through words.size() inclusive, so zero words count zero and each longer prefix adds
  // one word's popcount.
  for (std::size_t n = 0; n <= words.size(); ++n) {
    EXPECT_EQ(count_marks(words.data(), n), expected);
    if (n < words.size()) {
      expected += static_cast<std::uint64_t>(std::popcount(words[n]));
    }
  }
}

} // namespace
} // namespace varnel::support
