/*
 * Routes what a check writes either into a buffer owned by its CheckScope or straight to the
 * standard streams, flushing each direct write. Constructing a CheckScope records it and its name
 * in thread-local state until its destructor clears both, so write_output and current_check_name
 * only see a check from the thread that built its scope.
 */
#include "harness/capture.hpp"

#include <cstdio>
#include <utility>

namespace varnel::harness {

// Per-thread, because each check runs on its own thread and file descriptors cannot be
// redirected for one thread alone.
static thread_local detail::CheckScope *current_scope = nullptr;
static thread_local std::string_view current_name;

static void write_stream(std::FILE *stream, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fflush(stream);
}

void write_output(std::string_view text) {
  if (current_scope != nullptr) {
    current_scope->write_output(text);
  } else {
    write_stream(stdout, text);
  }
}

std::string_view current_check_name() { return current_name; }

namespace detail {

CheckScope::CheckScope(std::string_view name, Capture capture) : name_(name), capture_(capture) {
  current_scope = this;
  current_name = name_;
}

// Clears rather than restores, so scopes on one thread must not nest.
CheckScope::~CheckScope() {
  current_scope = nullptr;
  current_name = {};
}

void CheckScope::write_output(std::string_view text) {
  if (capture_ == Capture::On) {
    captured_ += text;
  } else {
    write_stream(stdout, text);
  }
}

std::string CheckScope::take_output() { return std::exchange(captured_, {}); }

void CheckScope::write_diagnostic(std::string_view text) {
  if (capture_ == Capture::On) {
    captured_ += text;
  } else {
    write_stream(stderr, text);
  }
}

} // namespace detail

} // namespace varnel::harness
