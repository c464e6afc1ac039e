#pragma once

#include <atomic>
#include <compare>
#include <concepts>
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

namespace varnel::support {

// Immutable text whose copies share one buffer, so that a record made many times over with the
// same message or path holds one pointer instead of its own copy of the text. Nothing can change
// the shared bytes, which makes a copy indistinguishable from a deep copy. Equality and order are
// those of the text, byte by byte; the empty text holds no buffer at all.
class SharedText {
public:
  SharedText() noexcept = default;
  SharedText(std::string_view text);
  SharedText(const char *text) : SharedText(std::string_view(text)) {}
  SharedText(const std::string &text) : SharedText(std::string_view(text)) {}

  SharedText(const SharedText &other) noexcept : block_(other.block_) { retain(); }
  SharedText(SharedText &&other) noexcept : block_(other.block_) { other.block_ = nullptr; }
  SharedText &operator=(const SharedText &other) noexcept;
  SharedText &operator=(SharedText &&other) noexcept;
  ~SharedText() {
    if (block_ != nullptr) {
      release();
    }
  }

  std::string_view view() const noexcept {
    if (block_ == nullptr) {
      return {};
    }
    return {reinterpret_cast<const char *>(block_) + sizeof(Block), block_->size};
  }
  operator std::string_view() const noexcept { return view(); }
  // Returns an owned copy, for callers that build text around it.
  std::string str() const { return std::string(view()); }
  std::size_t size() const noexcept { return view().size(); }
  bool empty() const noexcept { return block_ == nullptr; }

  friend bool operator==(const SharedText &a, const SharedText &b) noexcept {
    return a.block_ == b.block_ || a.view() == b.view();
  }
  friend std::strong_ordering operator<=>(const SharedText &a, const SharedText &b) noexcept {
    return a.view() <=> b.view();
  }

  // Compares with any other text without making a shared copy of it first.
  template <typename Text>
  requires(!std::same_as<std::remove_cvref_t<Text>, SharedText> &&
           std::is_convertible_v<const Text &, std::string_view>) friend bool
  operator==(const SharedText &a, const Text &b) noexcept {
    return a.view() == std::string_view(b);
  }
  template <typename Text>
  requires(!std::same_as<std::remove_cvref_t<Text>, SharedText> &&
           std::is_convertible_v<const Text &, std::string_view>) friend std::strong_ordering
  operator<=>(const SharedText &a, const Text &b) noexcept {
    return a.view() <=> std::string_view(b);
  }

private:
  // The bytes follow the header in the same allocation.
  struct Block {
    std::atomic<std::size_t> references;
    std::size_t size;
  };

  Block *block_ = nullptr;

  // Inline, as every copy of a finding takes one.
  void retain() const noexcept {
    if (block_ != nullptr) {
      block_->references.fetch_add(1, std::memory_order_relaxed);
    }
  }
  void release() noexcept;
};

} // namespace varnel::support
