/*
 * Writes the run report to `reporter.out`, which callers drive in order: report_run_start records
 * the total, report_check_start and report_check_result follow each check, and report_run_finish
 * groups the collected results into output blocks and the summary line; report_list serves listing
 * instead. The Reporter carries the format, the color choice and the counters that the terse
 * format uses to break lines. Color wraps only the result words, never names or counts.
 */
#include "harness/report.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace varnel::harness {

namespace {

// ANSI escape sequences; written only when reporter.color is set.
constexpr std::string_view green = "\x1b[32m";
constexpr std::string_view red = "\x1b[31m";
constexpr std::string_view yellow = "\x1b[33m";
constexpr std::string_view reset = "\x1b[0m";

// The terse format breaks its line of characters so that line-buffered readers see progress.
constexpr std::size_t terse_columns = 88;

// Does not flush; each public report function flushes once at its end.
void write_plain(const Reporter &reporter, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), reporter.out);
}

void append_pretty(const Reporter &reporter, std::string &line, std::string_view text,
                   std::string_view color) {
  if (reporter.color) {
    line += color;
    line += text;
    line += reset;
  } else {
    line += text;
  }
}

void write_pretty(const Reporter &reporter, std::string_view text, std::string_view color) {
  std::string colored;
  append_pretty(reporter, colored, text, color);
  write_plain(reporter, colored);
}

// Checks that should fail carry "should panic", so their passing line shows they failed as
// expected.
std::string test_name_text(const CheckDescriptor &check) {
  if (check.should_fail == ShouldFail::Yes) {
    return fmt::format("test {} - should panic ... ", check.name);
  }
  return fmt::format("test {} ... ", check.name);
}

// Writes a "failures" or "successes" block: each check's output, then the sorted names.
void write_results(const Reporter &reporter, const std::vector<const CheckResult *> &results,
                   std::string_view heading) {
  // The header is written twice: once above the captured outputs, which are skipped when no check
  // in the block wrote anything, and again above the list of names.
  const std::string header = fmt::format("\n{}:\n", heading);
  write_plain(reporter, header);
  std::string outputs;
  for (const CheckResult *result : results) {
    if (!result->output.empty()) {
      outputs += fmt::format("---- {} stdout ----\n", result->name);
      outputs += result->output;
      outputs += '\n';
    }
  }
  if (!outputs.empty()) {
    write_plain(reporter, "\n");
    write_plain(reporter, outputs);
  }
  write_plain(reporter, header);
  for (const CheckResult *result : results) {
    write_plain(reporter, fmt::format("    {}\n", result->name));
  }
}

// Sorts by name so each block reads the same whatever order the checks finished in.
std::vector<const CheckResult *> sorted_with_outcome(const std::vector<CheckResult> &results,
                                                     Outcome outcome) {
  std::vector<const CheckResult *> chosen;
  for (const CheckResult &result : results) {
    if (result.outcome == outcome) {
      chosen.push_back(&result);
    }
  }
  std::sort(chosen.begin(), chosen.end(),
            [](const CheckResult *a, const CheckResult *b) { return a->name < b->name; });
  return chosen;
}

} // namespace

void report_run_start(Reporter &reporter, std::size_t count) {
  reporter.total = count;
  write_plain(reporter, fmt::format("\nrunning {} {}\n", count, count == 1 ? "test" : "tests"));
  std::fflush(reporter.out);
}

void report_check_start(Reporter &reporter, const CheckDescriptor &check) {
  // Only when checks run one at a time may the name go out first, so a check that hangs shows its
  // name; with several running, the name waits for the result so lines do not mix.
  if (reporter.format == ReportFormat::Pretty && reporter.sequential) {
    write_plain(reporter, test_name_text(check));
    std::fflush(reporter.out);
  }
}

void report_check_result(Reporter &reporter, const CheckDescriptor &check, Outcome outcome) {
  // One write per result: checks running with capture off write to the same stream, and a
  // stream keeps each single write whole.
  std::string text;
  if (reporter.format == ReportFormat::Pretty) {
    // With several checks running, the name is written here, together with the result, in the same
    // single write.
    if (!reporter.sequential) {
      text = test_name_text(check);
    }
    switch (outcome) {
    case Outcome::Passed:
      append_pretty(reporter, text, "ok", green);
      break;
    case Outcome::Failed:
      append_pretty(reporter, text, "FAILED", red);
      break;
    case Outcome::Ignored:
      append_pretty(reporter, text, "ignored", yellow);
      if (!check.ignore_reason.empty()) {
        text += ", ";
        text += check.ignore_reason;
      }
      break;
    }
    text += '\n';
  } else {
    switch (outcome) {
    case Outcome::Passed:
      append_pretty(reporter, text, ".", green);
      break;
    case Outcome::Failed:
      append_pretty(reporter, text, "F", red);
      break;
    case Outcome::Ignored:
      append_pretty(reporter, text, "i", yellow);
      break;
    }
    // `reported` is the zero-based index of this result, so with 88 columns the 88th character
    // (index 87) ends its line with " 88/N".
    if (reporter.reported % terse_columns == terse_columns - 1) {
      text += fmt::format(" {}/{}\n", reporter.reported + 1, reporter.total);
    }
  }
  write_plain(reporter, text);
  ++reporter.reported;
  std::fflush(reporter.out);
}

void report_run_finish(Reporter &reporter, const std::vector<CheckResult> &results,
                       ShowOutput show_output, std::size_t filtered_out,
                       std::chrono::duration<double> elapsed) {
  const auto passed = sorted_with_outcome(results, Outcome::Passed);
  const auto failed = sorted_with_outcome(results, Outcome::Failed);
  const auto ignored = sorted_with_outcome(results, Outcome::Ignored);
  // Successes appear only on request, failures whenever there are any.
  if (show_output == ShowOutput::Yes) {
    write_results(reporter, passed, "successes");
  }
  if (!failed.empty()) {
    write_results(reporter, failed, "failures");
  }
  write_plain(reporter, "\ntest result: ");
  if (failed.empty()) {
    write_pretty(reporter, "ok", green);
  } else {
    write_pretty(reporter, "FAILED", red);
  }
  // "0 measured" is fixed text; elapsed prints with two decimals, so 1.234 seconds shows as 1.23s.
  write_plain(reporter, fmt::format(". {} passed; {} failed; {} ignored; 0 measured; {} filtered "
                                    "out; finished in {:.2f}s\n\n",
                                    passed.size(), failed.size(), ignored.size(), filtered_out,
                                    elapsed.count()));
  std::fflush(reporter.out);
}

void report_list(Reporter &reporter, const std::vector<const CheckDescriptor *> &checks) {
  for (const CheckDescriptor *check : checks) {
    write_plain(reporter, fmt::format("{}: test\n", check->name));
  }
  // The terse format lists names only; the blank line before the count appears only when at least
  // one name was listed.
  if (reporter.format == ReportFormat::Pretty) {
    if (!checks.empty()) {
      write_plain(reporter, "\n");
    }
    write_plain(reporter, fmt::format("{} {}, 0 benchmarks\n", checks.size(),
                                      checks.size() == 1 ? "test" : "tests"));
  }
  std::fflush(reporter.out);
}

} // namespace varnel::harness
