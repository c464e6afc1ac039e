#pragma once

#include "harness/check.hpp"
#include "harness/options.hpp"

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace varnel::harness {

enum class Outcome { Passed, Failed, Ignored };

// Holds how one check ended; `name` points into the check table.
struct CheckResult {
  std::string_view name;
  Outcome outcome = Outcome::Passed;
  // What the check wrote, followed for a failed check by its failure message.
  std::string output;
};

// Writes the run report in the common unit-test runner's style to a stream it does not own.
struct Reporter {
  std::FILE *out = stdout;
  ReportFormat format = ReportFormat::Pretty;
  bool color = false;
  // Set when checks run one at a time, so that a check's name can be shown before it runs.
  bool sequential = false;
  std::size_t total = 0;
  std::size_t reported = 0;
};

// Writes the blank line and "running N tests".
void report_run_start(Reporter &reporter, std::size_t count);

// Writes "test NAME ... " before a check starts when checks run one at a time.
void report_check_start(Reporter &reporter, const CheckDescriptor &check);

// Writes the result of one finished check: its line, or its character in the terse format.
void report_check_result(Reporter &reporter, const CheckDescriptor &check, Outcome outcome);

// Writes the outputs of passing checks when asked, the failures block and the summary line.
void report_run_finish(Reporter &reporter, const std::vector<CheckResult> &results,
                       ShowOutput show_output, std::size_t filtered_out,
                       std::chrono::duration<double> elapsed);

// Writes "NAME: test" for each check, then the count line unless the format is terse.
void report_list(Reporter &reporter, const std::vector<const CheckDescriptor *> &checks);

} // namespace varnel::harness
