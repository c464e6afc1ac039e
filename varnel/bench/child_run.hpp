#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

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

// Runs `program` with `args`, standard output to `stdout_file` (created or truncated), standard
// error discarded, under an address-space limit of `memory_limit_mb` so that a runaway input
// cannot take the machine down; throws `std::runtime_error` when the child cannot be started.
ChildRun run_child(const std::string &program, const std::vector<std::string> &args,
                   const std::filesystem::path &stdout_file, std::uint64_t memory_limit_mb);

} // namespace varnel::bench
