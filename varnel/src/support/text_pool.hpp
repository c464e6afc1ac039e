#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "support/shared_text.hpp"

namespace varnel::support {

// Hands out one shared copy of each distinct text, so that records repeating a few texts many
// times over (the stage and id of every tag of a scan) hold a pointer each instead of a copy.
// The texts sit in one open-addressed table: a pool of many texts costs no allocation per entry
// beyond the text itself, and leaves no scattered entries behind once it is gone.
class TextPool {
public:
  // Returns the pool's copy of `text`, made on first sight.
  SharedText intern(std::string_view text);

private:
  struct Slot {
    SharedText text; // empty: a free slot
    std::uint64_t hash = 0;
  };

  std::vector<Slot> slots_; // empty, or a power of two long and never more than 3/4 full
  std::size_t count_ = 0;

  void grow();
};

} // namespace varnel::support
