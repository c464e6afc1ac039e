#pragma once

#include "harness/capture.hpp"
#include "support/result.hpp"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace varnel::harness {

// What the command line asks the runner to do.
enum class RunMode { Run, List, Help };

// How a filter selects a check: by a substring of its name, or by the whole name.
enum class NameMatch { Substring, Exact };

// Whether ignored checks are left out, run with the others, or run alone.
enum class RunIgnored { No, Yes, Only };

// Whether the captured output of passing checks is shown too.
enum class ShowOutput { No, Yes };

enum class ColorChoice { Auto, Always, Never };

// One line per check, or one character per check.
enum class ReportFormat { Pretty, Terse };

// Holds the runner's options as the command line gives them.
struct RunOptions {
  RunMode mode = RunMode::Run;
  std::vector<std::string> filters;
  std::vector<std::string> skips;
  NameMatch match = NameMatch::Substring;
  RunIgnored run_ignored = RunIgnored::No;
  std::optional<std::size_t> test_threads;
  Capture capture = Capture::On;
  ShowOutput show_output = ShowOutput::No;
  ColorChoice color = ColorChoice::Auto;
  ReportFormat format = ReportFormat::Pretty;
};

// Parses the arguments after the program name; fails with the message (without "error: ") for
// the first argument that is not a valid option.
Result<RunOptions, std::string> parse_options(std::span<const std::string> args);

// Returns how many checks may run at once: the option, else the value of the environment variable
// VARNEL_TEST_THREADS (`env_value`, null when unset), else the number of logical processors; fails
// with a message when the variable is not a positive integer.
Result<std::size_t, std::string> resolve_thread_count(const RunOptions &options,
                                                      const char *env_value);

// Returns the help text for `program`.
std::string usage_text(std::string_view program);

} // namespace varnel::harness
