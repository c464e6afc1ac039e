#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/result.hpp"

namespace varnel::support {

// Describes a child process to start: `program` is looked up on the search path unless it holds a
// '/', `args` follow it one by one (no shell), and the child runs in `working_directory` when one
// is given, in the caller's otherwise.
struct ProcessSpec {
  std::string program;
  std::vector<std::string> args;
  std::optional<std::filesystem::path> working_directory;
};

// Tells how a child process ended: with an exit code, or killed by a signal.
struct ExitStatus {
  enum class Kind { Exited, Signaled };
  Kind kind = Kind::Exited;
  int code = 0; // the exit code, or the signal number when `kind` is Signaled

  // Returns whether the child exited with code 0.
  bool success() const { return kind == Kind::Exited && code == 0; }
};

// Holds what a finished child process left: how it ended and everything it wrote.
struct ProcessOutput {
  ExitStatus status;
  std::string stdout_text;
  std::string stderr_text;
};

// Runs the child described by `spec` with an empty standard input and the caller's environment,
// collects its standard output and standard error whole, and waits for it to end. Fails when the
// child cannot be started (missing program or working directory, no pipes) or its output or exit
// status cannot be collected, with a message naming the program; a child that runs and fails is a
// success carrying its exit status.
Result<ProcessOutput, std::string> run_process(const ProcessSpec &spec);

} // namespace varnel::support
