#pragma once

#include <string>
#include <string_view>

namespace varnel::harness {

// Writes `text` to the output of the check running on this thread: into its captured output, or
// straight to standard output when capture is off or no check runs on this thread.
void write_output(std::string_view text);

// Returns the full name of the check running on this thread (empty outside a check); the view
// stays valid while the check runs.
std::string_view current_check_name();

// Whether the runner keeps a check's output for the report or lets it through.
enum class Capture { On, Off };

namespace detail {

// Marks the current thread as running the check `name` for the lifetime of the scope and owns
// what the check writes; `name` must outlive the scope.
class CheckScope {
public:
  CheckScope(std::string_view name, Capture capture);
  ~CheckScope();
  CheckScope(const CheckScope &) = delete;
  CheckScope &operator=(const CheckScope &) = delete;

  // Appends `text` to the captured output, or writes it to standard output when capture is off.
  void write_output(std::string_view text);

  // Moves out what the check wrote while capture was on.
  std::string take_output();

  // Appends `text` to the captured output, or writes it to standard error when capture is off.
  void write_diagnostic(std::string_view text);

private:
  std::string_view name_;
  Capture capture_;
  std::string captured_;
};

} // namespace detail

} // namespace varnel::harness
