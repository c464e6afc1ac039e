#pragma once

#include <type_traits>
#include <utility>

namespace varnel::support {

// Returns `value` ready to be moved from when the caller may take it (it is not const), and as the
// const value it is otherwise, so that one template serves a borrowed and a handed-over source:
// a borrowed record is copied, a handed-over one is moved.
template <typename T> constexpr decltype(auto) take(T &value) {
  if constexpr (std::is_const_v<T>) {
    return static_cast<const T &>(value);
  } else {
    return std::move(value);
  }
}

} // namespace varnel::support
