// A table of checks that each write line after line, run as a child process by runner_test.cpp
// with capture off: every result line is printed while other checks are still writing.

#include "harness/capture.hpp"
#include "harness/runner.hpp"

namespace {

using varnel::harness::CheckDescriptor;

void writes_lines() {
  for (int i = 0; i < 5000; ++i) {
    varnel::harness::write_output("noise\n");
  }
}

constexpr CheckDescriptor checks[] = {
    {"noisy_01", __FILE__, 11, 6, &writes_lines}, {"noisy_02", __FILE__, 11, 6, &writes_lines},
    {"noisy_03", __FILE__, 11, 6, &writes_lines}, {"noisy_04", __FILE__, 11, 6, &writes_lines},
    {"noisy_05", __FILE__, 11, 6, &writes_lines}, {"noisy_06", __FILE__, 11, 6, &writes_lines},
    {"noisy_07", __FILE__, 11, 6, &writes_lines}, {"noisy_08", __FILE__, 11, 6, &writes_lines},
    {"noisy_09", __FILE__, 11, 6, &writes_lines}, {"noisy_10", __FILE__, 11, 6, &writes_lines},
    {"noisy_11", __FILE__, 11, 6, &writes_lines}, {"noisy_12", __FILE__, 11, 6, &writes_lines},
    {"noisy_13", __FILE__, 11, 6, &writes_lines}, {"noisy_14", __FILE__, 11, 6, &writes_lines},
    {"noisy_15", __FILE__, 11, 6, &writes_lines}, {"noisy_16", __FILE__, 11, 6, &writes_lines},
    {"noisy_17", __FILE__, 11, 6, &writes_lines}, {"noisy_18", __FILE__, 11, 6, &writes_lines},
    {"noisy_19", __FILE__, 11, 6, &writes_lines}, {"noisy_20", __FILE__, 11, 6, &writes_lines},
    {"noisy_21", __FILE__, 11, 6, &writes_lines}, {"noisy_22", __FILE__, 11, 6, &writes_lines},
    {"noisy_23", __FILE__, 11, 6, &writes_lines}, {"noisy_24", __FILE__, 11, 6, &writes_lines},
};

} // namespace

int main(int argc, char **argv) { varnel::harness::run_main(checks, argc, argv); }
