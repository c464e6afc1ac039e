#include "support/text_pool.hpp"

namespace varnel::support {

const SharedText &TextPool::intern(std::string_view text) {
  if (const auto found = texts_.find(text); found != texts_.end()) {
    return *found;
  }
  return *texts_.emplace(text).first;
}

} // namespace varnel::support
