#include "support/shared_text.hpp"

#include <cstring>
#include <new>

namespace varnel::support {

SharedText::SharedText(std::string_view text) {
  if (text.empty()) {
    return;
  }
  void *memory = ::operator new(sizeof(Block) + text.size());
  block_ = new (memory) Block{1, text.size()};
  std::memcpy(static_cast<char *>(memory) + sizeof(Block), text.data(), text.size());
}

SharedText &SharedText::operator=(const SharedText &other) noexcept {
  // Taken before the release, which empties `other` when it is this text itself.
  Block *const shared = other.block_;
  other.retain();
  release();
  block_ = shared;
  return *this;
}

SharedText &SharedText::operator=(SharedText &&other) noexcept {
  if (this != &other) {
    release();
    block_ = other.block_;
    other.block_ = nullptr;
  }
  return *this;
}

void SharedText::release() noexcept {
  if (block_ == nullptr) {
    return;
  }
  // The last owner must see every other owner's reads finished before it frees the bytes.
  if (block_->references.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    block_->~Block();
    ::operator delete(block_);
  }
  block_ = nullptr;
}

} // namespace varnel::support
