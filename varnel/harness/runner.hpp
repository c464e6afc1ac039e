#pragma once

#include "harness/check.hpp"

#include <span>
#include <string>

namespace varnel::harness {

// Runs the checks of `table` that the command line `argc`/`argv` (as `main` receives it) selects,
// prints the report on standard output and ends the process: status 0 when no selected check
// failed, 101 when one failed or the command line is bad.
[[noreturn]] void run_main(std::span<const CheckDescriptor> table, int argc,
                           const char *const *argv);

// Runs the checks of `table` that `args` (the command line after the program name) selects and
// prints the report on standard output and errors on standard error; returns the exit status.
// `threads_env` is the value of VARNEL_TEST_THREADS, null when unset; `table` must outlive the
// call.
int run_checks(std::span<const CheckDescriptor> table, std::string_view program,
               std::span<const std::string> args, const char *threads_env);

} // namespace varnel::harness
