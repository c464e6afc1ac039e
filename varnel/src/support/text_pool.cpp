/*
 * Interns texts in a linearly probed open-addressed table where an empty SharedText marks a free
 * slot. intern grows the table before it would pass three quarters full, and grow reinserts each
 * kept slot by its stored hash.
 */
#include "support/text_pool.hpp"

#include <algorithm>
#include <functional>
#include <utility>

namespace varnel::support {

namespace {

std::uint64_t hash_of(std::string_view text) { return std::hash<std::string_view>{}(text); }

} // namespace

SharedText TextPool::intern(std::string_view text) {
  // The empty text holds no buffer, so it needs no entry, and an empty slot is a free one.
  if (text.empty()) {
    return {};
  }
  // Growing before the insert keeps a free slot for the probe to stop on; with 12 entries in 16
  // slots, 13*4=52 > 48, so the table doubles to 32.
  if ((count_ + 1) * 4 > slots_.size() * 3) {
    grow();
  }
  const std::uint64_t hash = hash_of(text);
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    Slot &slot = slots_[at];
    if (slot.text.empty()) {
      slot = Slot{SharedText(text), hash};
      ++count_;
      return slot.text;
    }
    if (slot.hash == hash && slot.text == text) {
      return slot.text;
    }
  }
}

void TextPool::grow() {
  std::vector<Slot> old =
      std::exchange(slots_, std::vector<Slot>(std::max<std::size_t>(16, slots_.size() * 2)));
  const std::size_t mask = slots_.size() - 1;
  for (Slot &slot : old) {
    if (slot.text.empty()) {
      continue;
    }
    std::size_t at = slot.hash & mask;
    while (!slots_[at].text.empty()) {
      at = (at + 1) & mask;
    }
    slots_[at] = std::move(slot);
  }
}

} // namespace varnel::support
