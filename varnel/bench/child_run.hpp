#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/types.h>

namespace varnel::bench {

// Describes how one run of a child process went: wall time, peak resident memory as the kernel
// counted it for that child alone, the size of what it wrote to standard output, and whether it
// exited with status 0.
struct ChildRun {
  double seconds = 0;
  double peak_mb = 0;
  std::uint64_t stdout_bytes = 0;
  bool succeeded = false;
};

// Describes one child to run: `program` with `args`, standard output to `stdout_file` (created
// or truncated), standard error discarded, under an address-space limit of `memory_limit_mb` so
// that a runaway input cannot take a shared machine down.
struct ChildSpec {
  std::string program;
  std::vector<std::string> args;
  std::filesystem::path stdout_file;
  std::uint64_t memory_limit_mb = 0;
};

// Owns a small process, forked before this program grows, that starts every child for it. The
// kernel counts a forked child's resident memory from the moment of the fork, so a child forked
// from the benchmark itself would report the benchmark's heap as its own peak.
class Launcher {
public:
  // Forks the launcher; throws `std::runtime_error` when it cannot.
  Launcher();
  Launcher(const Launcher &) = delete;
  Launcher &operator=(const Launcher &) = delete;
  // Ends the launcher and waits for it.
  ~Launcher();

  // Runs `spec` to its end through the launcher; throws `std::runtime_error` when the launcher
  // does not answer.
  ChildRun run(const ChildSpec &spec) const;

private:
  int requests_ = -1;
  int replies_ = -1;
  pid_t pid_ = -1;
};

} // namespace varnel::bench
