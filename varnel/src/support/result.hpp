#pragma once

#include <utility>
#include <variant>

namespace varnel {

// Wraps an error value so that a `Result` can be built from it even when the value and the
// error have the same type.
template <typename E> struct Err {
  E error;
};
template <typename E> Err(E) -> Err<E>;

// Holds either the value of an operation that can fail on its input, or the error it reported.
template <typename T, typename E> class Result {
public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  template <typename U>
  Result(Err<U> err) : state_(std::in_place_index<1>, E(std::move(err.error))) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T &value() & { return std::get<0>(state_); }
  const T &value() const & { return std::get<0>(state_); }
  T &&value() && { return std::get<0>(std::move(state_)); }

  E &error() & { return std::get<1>(state_); }
  const E &error() const & { return std::get<1>(state_); }
  E &&error() && { return std::get<1>(std::move(state_)); }

  T *operator->() { return &value(); }
  const T *operator->() const { return &value(); }
  T &operator*() & { return value(); }
  const T &operator*() const & { return value(); }

private:
  std::variant<T, E> state_;
};

} // namespace varnel

#define VARNEL_CONCAT_INNER(a, b) a##b
#define VARNEL_CONCAT(a, b) VARNEL_CONCAT_INNER(a, b)

// Evaluates `expr` (a Result); on error returns the error from the enclosing function, otherwise
// moves the value into the declaration `decl`.
#define VARNEL_TRY_ASSIGN(decl, expr)                                                              \
  auto VARNEL_CONCAT(varnel_try_, __LINE__) = (expr);                                              \
  if (!VARNEL_CONCAT(varnel_try_, __LINE__).ok())                                                  \
    return ::varnel::Err{std::move(VARNEL_CONCAT(varnel_try_, __LINE__)).error()};                 \
  decl = std::move(VARNEL_CONCAT(varnel_try_, __LINE__)).value()

// Evaluates `expr` (a Result whose value is not needed) and passes its error, if any, up to the
// caller by returning it; not an assertion.
#define VARNEL_TRY(expr)                                                                           \
  do {                                                                                             \
    auto varnel_try_result = (expr);                                                               \
    if (!varnel_try_result.ok())                                                                   \
      return ::varnel::Err{std::move(varnel_try_result).error()};                                  \
  } while (false)
