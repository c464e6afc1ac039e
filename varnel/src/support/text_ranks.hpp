#pragma once

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <string_view>
#include <vector>

namespace varnel::support {

// The rank of each of a list of texts in byte order, from 0 up, equal texts sharing one, and the
// number of ranks given. Sorting records by such ranks orders them as their texts would, while
// each comparison costs an integer's.
struct TextRanks {
  std::vector<std::size_t> ranks;
  std::size_t distinct = 0;
};

// Ranks `count` texts, text i being `text_of(i)`, a `std::string_view`.
template <typename TextOf> TextRanks byte_order_ranks(std::size_t count, const TextOf &text_of) {
  std::vector<std::size_t> by_text(count);
  std::iota(by_text.begin(), by_text.end(), std::size_t{0});
  std::sort(by_text.begin(), by_text.end(),
            [&](std::size_t a, std::size_t b) { return text_of(a) < text_of(b); });
  TextRanks result{std::vector<std::size_t>(count), 0};
  for (std::size_t i = 0; i < count; ++i) {
    if (i == 0 || text_of(by_text[i]) != text_of(by_text[i - 1])) {
      ++result.distinct;
    }
    result.ranks[by_text[i]] = result.distinct - 1;
  }
  return result;
}

} // namespace varnel::support
