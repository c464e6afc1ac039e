#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <unordered_set>

#include "support/shared_text.hpp"

namespace varnel::support {

// Hands out one shared copy of each distinct text, so that records repeating a few texts many
// times over (the stage and id of every tag of a scan) hold a pointer each instead of a copy.
class TextPool {
public:
  // Returns the pool's copy of `text`, made on first sight; it stays where it is for as long as the
  // pool lives.
  const SharedText &intern(std::string_view text);

private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept {
      return std::hash<std::string_view>{}(text);
    }
  };

  std::unordered_set<SharedText, Hash, std::equal_to<>> texts_;
};

} // namespace varnel::support
