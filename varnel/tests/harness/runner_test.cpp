// Runs the dummy check table as a child process and checks what the runner prints and returns.

#include "support/process.hpp"

#include <fmt/format.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr const char *dummy_checks = VARNEL_DUMMY_CHECKS;
// The path as it appears in reported failure positions: normalized turns it into SRC, and
// source_line_of reads the file at this path.
constexpr const char *dummy_source = VARNEL_DUMMY_CHECKS_SOURCE;

// When the child cannot be started, status stays -1 and both texts stay empty, so the caller's
// comparisons fail as well.
struct ChildRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs the dummy checks with `args`, under `env` (NAME=VALUE settings) when any are given.
ChildRun run_dummy_checks(const std::vector<std::string> &args,
                          const std::vector<std::string> &env = {}) {
  varnel::support::ProcessSpec spec;
  // With settings, the child is started through env, which takes the NAME=VALUE words first and
  // then the program to run, so the binary path must follow them.
  if (env.empty()) {
    spec.program = dummy_checks;
  } else {
    spec.program = "env";
    spec.args = env;
    spec.args.emplace_back(dummy_checks);
  }
  // The check options come after the program path in both branches.
  spec.args.insert(spec.args.end(), args.begin(), args.end());
  auto result = varnel::support::run_process(spec);
  if (!result.ok()) {
    ADD_FAILURE() << result.error();
    return {};
  }
  // A child killed by a signal fails here; only a normal exit gives a code that can be compared
  // with 0 or 101.
  EXPECT_EQ(result->status.kind, varnel::support::ExitStatus::Kind::Exited);
  return ChildRun{result->status.code, result->stdout_text, result->stderr_text};
}

// Counts the ASCII digits that begin at `at`. It returns 0 when `at` is at or past the end, so
// callers can test the count without a bounds check of their own. For example, "12:34" from 0
// gives 2.
std::size_t digits_from(const std::string &text, std::size_t at) {
  std::size_t end = at;
  while (end < text.size() && text[end] >= '0' && text[end] <= '9') {
    ++end;
  }
  return end - at;
}

// Turns "finished in 1.23s" into "finished in T". Hand-written because g++ 12 warns inside
// std::regex in the sanitizer build.
void replace_timings(std::string &text) {
  const std::string marker = "finished in ";
  // The search resumes one past the last match, so a "T" that has just been written is never
  // scanned as a new match.
  for (std::size_t at = text.find(marker); at != std::string::npos;
       at = text.find(marker, at + 1)) {
    const std::size_t start = at + marker.size();
    const std::size_t whole = digits_from(text, start);
    const std::size_t dot = start + whole;
    // The pattern is at least one digit, a dot, exactly two digits and an 's'; dot + 3 < size
    // keeps the 's' read in range. For "finished in 1.23s", whole is 1 and the five characters
    // "1.23s" become "T". "1.234s" stays as it is, because the digit count after the dot is 3.
    if (whole > 0 && dot + 3 < text.size() && text[dot] == '.' && digits_from(text, dot + 1) == 2 &&
        text[dot + 3] == 's') {
      text.replace(start, whole + 4, "T");
    }
  }
}

// Turns "file.cpp:12:34:" into "file.cpp:12:C:".
void replace_columns(std::string &text) {
  const std::string marker = ".cpp:";
  for (std::size_t at = text.find(marker); at != std::string::npos;
       at = text.find(marker, at + 1)) {
    const std::size_t line_start = at + marker.size();
    const std::size_t line_digits = digits_from(text, line_start);
    const std::size_t colon = line_start + line_digits;
    // Skips a ".cpp:" that is not followed by a line number and a colon, such as one inside a
    // message.
    if (line_digits == 0 || colon >= text.size() || text[colon] != ':') {
      continue;
    }
    const std::size_t column_digits = digits_from(text, colon + 1);
    const std::size_t end = colon + 1 + column_digits;
    // Only a column closed by a colon counts. In "x.cpp:12:34:" the line digits are 2 and the
    // column digits are 2, which gives "x.cpp:12:C:". The line number is kept, because the tests
    // rebuild it with source_line_of.
    if (column_digits > 0 && end < text.size() && text[end] == ':') {
      text.replace(colon + 1, column_digits, "C");
    }
  }
}

// Replaces what changes from run to run or compiler to compiler: the elapsed time, the column
// of a failure position (compilers disagree on it) and the dummy source's path.
std::string normalized(std::string text) {
  replace_timings(text);
  replace_columns(text);
  std::string::size_type at = 0;
  const std::string source = dummy_source;
  // Matching starts again at the point of the replacement, and "SRC" is shorter than the path, so
  // the loop moves forward through the text and ends.
  while ((at = text.find(source, at)) != std::string::npos) {
    text.replace(at, source.size(), "SRC");
  }
  return text;
}

// Returns the line number of the dummy source line that holds `marker`.
int source_line_of(std::string_view marker) {
  // The expected positions come from reading the source during the test, so moving a check inside
  // dummy_checks.cpp does not break the expectations.
  std::ifstream file(dummy_source);
  std::string line;
  // Counting starts at 1 to match the 1-based line numbers in the runner's failure positions.
  for (int number = 1; std::getline(file, line); ++number) {
    if (line.find(marker) != std::string::npos) {
      return number;
    }
  }
  // The 0 never matches a reported line, so the caller's comparison fails too.
  ADD_FAILURE() << "no line holds " << marker;
  return 0;
}

std::vector<std::string> lines_starting_with(const std::string &text, std::string_view prefix) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) {
    if (line.starts_with(prefix)) {
      lines.push_back(line);
    }
  }
  // Sorting makes the order from concurrent runs comparable to a fixed list. It is plain byte
  // order, so "test result:" falls between "test reports..." ('p' < 's') and "test should...".
  std::sort(lines.begin(), lines.end());
  return lines;
}

struct ListCase {
  std::vector<std::string> args;
  std::string expected;
};

TEST(Runner, ListShowsTheSelectedChecksByName) {
  // The cases show these rules. A filter matches any name that holds it, and filters add up.
  // Option order does not matter. --exact needs whole names and makes --skip exact too, so "--skip
  // passes" removes nothing there. -q drops the count line. After "--", "--exact" is only a
  // filter, one that matches nothing.
  const std::vector<ListCase> cases = {
      {{"--list"},
       "fails_on_assertion: test\nfails_on_invariant: test\nfails_on_unknown_exception: test\n"
       "ignored_by_default: test\npasses_quietly: test\npasses_with_output: test\n"
       "reports_its_own_thread: test\nshould_fail_and_does: test\n"
       "should_fail_but_returns: test\n\n9 tests, 0 benchmarks\n"},
      {{"--list", "passes"},
       "passes_quietly: test\npasses_with_output: test\n\n2 tests, 0 benchmarks\n"},
      {{"passes_with", "--list", "invariant"},
       "fails_on_invariant: test\npasses_with_output: test\n\n2 tests, 0 benchmarks\n"},
      {{"--list", "--exact", "passes_quietly", "passes"},
       "passes_quietly: test\n\n1 test, 0 benchmarks\n"},
      {{"--list", "--skip", "fails", "--skip=should"},
       "ignored_by_default: test\npasses_quietly: test\npasses_with_output: test\n"
       "reports_its_own_thread: test\n\n4 tests, 0 benchmarks\n"},
      {{"--list", "--exact", "--skip", "passes", "--skip", "passes_with_output", "passes_quietly",
        "passes_with_output"},
       "passes_quietly: test\n\n1 test, 0 benchmarks\n"},
      {{"--list", "--ignored"}, "ignored_by_default: test\n\n1 test, 0 benchmarks\n"},
      {{"--list", "-q", "passes"}, "passes_quietly: test\npasses_with_output: test\n"},
      {{"--list", "no_such_check"}, "0 tests, 0 benchmarks\n"},
      {{"--list", "--", "--exact"}, "0 tests, 0 benchmarks\n"},
  };
  // Every case starts its own child. Listing succeeds with status 0 even when no check matches.
  for (const ListCase &c : cases) {
    const ChildRun run = run_dummy_checks(c.args);
    SCOPED_TRACE(testing::PrintToString(c.args));
    EXPECT_EQ(run.out, c.expected);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
  }
}

TEST(Runner, FailedCheckIsReportedWithItsMessageWhileOthersPass) {
  // One thread makes the result lines follow the sorted name order. The filter "passes" matches
  // two checks, so four run and 5 of the 9 are filtered out.
  const ChildRun run = run_dummy_checks(
      {"--test-threads", "1", "passes", "fails_on_assertion", "fails_on_invariant"});
  const std::string assertion_line = std::to_string(source_line_of("marker: fails_on_assertion"));
  const std::string invariant_line = std::to_string(source_line_of("void fails_on_invariant"));
  // Captured output is printed only for failing checks, inside the failures block: first what the
  // check wrote, then the panic position and message. After that block comes the list of failed
  // names.
  EXPECT_EQ(normalized(run.out), "\nrunning 4 tests\n"
                                 "test fails_on_assertion ... FAILED\n"
                                 "test fails_on_invariant ... FAILED\n"
                                 "test passes_quietly ... ok\n"
                                 "test passes_with_output ... ok\n"
                                 "\nfailures:\n\n"
                                 "---- fails_on_assertion stdout ----\n"
                                 "checking the sum\n"
                                 "thread 'fails_on_assertion' panicked at SRC:" +
                                     assertion_line +
                                     ":C:\n"
                                     "assertion `left == right` failed\n"
                                     "  left: 4\n"
                                     " right: 5\n\n"
                                     "---- fails_on_invariant stdout ----\n"
                                     "thread 'fails_on_invariant' panicked at SRC:" +
                                     invariant_line +
                                     ":C:\n"
                                     "declared id\n\n"
                                     "\nfailures:\n"
                                     "    fails_on_assertion\n"
                                     "    fails_on_invariant\n"
                                     "\ntest result: FAILED. 2 passed; 2 failed; 0 ignored; 0 "
                                     "measured; 5 filtered out; finished in T\n\n");
  EXPECT_EQ(run.err, "");
  // Any failed check makes the run exit with 101.
  EXPECT_EQ(run.status, 101);
}

TEST(Runner, ConcurrentRunReportsEveryCheckOnce) {
  // With no arguments, every check runs at the default thread count. The result lines can
  // interleave in any order, so they are compared as a sorted set. The total is 4 passed, 4 failed
  // and 1 ignored, out of 9.
  const ChildRun run = run_dummy_checks({});
  EXPECT_EQ(lines_starting_with(normalized(run.out), "test "),
            (std::vector<std::string>{
                "test fails_on_assertion ... FAILED",
                "test fails_on_invariant ... FAILED",
                "test fails_on_unknown_exception ... FAILED",
                "test ignored_by_default ... ignored, needs a slow fixture",
                "test passes_quietly ... ok",
                "test passes_with_output ... ok",
                "test reports_its_own_thread ... ok",
                "test result: FAILED. 4 passed; 4 failed; 1 ignored; 0 measured; 0 filtered out; "
                "finished in T",
                "test should_fail_and_does - should panic ... ok",
                "test should_fail_but_returns - should panic ... FAILED",
            }));
  // The list of failed names comes out in name order even though the checks ran concurrently.
  EXPECT_NE(run.out.find("\nfailures:\n    fails_on_assertion\n    fails_on_invariant\n"
                         "    fails_on_unknown_exception\n    should_fail_but_returns\n"),
            std::string::npos);
  EXPECT_NE(run.out.find("---- fails_on_unknown_exception stdout ----\n"
                         "thread 'fails_on_unknown_exception' panicked at "),
            std::string::npos);
  // The thrown int carries no message, so the runner prints this fixed text instead.
  EXPECT_NE(run.out.find("the check threw an exception that is not a std::exception\n"),
            std::string::npos);
  EXPECT_EQ(run.status, 101);
}

TEST(Runner, PassingRunExitsZeroWithoutFailuresBlock) {
  // The filters "passes" and "reports" together match three checks, which leaves 6 filtered out.
  const ChildRun run = run_dummy_checks({"passes", "reports"});
  EXPECT_EQ(run.out.find("failures:"), std::string::npos);
  EXPECT_TRUE(normalized(run.out).ends_with("\ntest result: ok. 3 passed; 0 failed; 0 ignored; 0 "
                                            "measured; 6 filtered out; finished in T\n\n"))
      << run.out;
  EXPECT_EQ(run.status, 0);
}

TEST(Runner, ExpectedFailurePassesOnlyByFailing) {
  // Both should_fail checks match. The throwing one passes; the returning one fails with a note
  // after its captured output.
  const ChildRun run = run_dummy_checks({"--test-threads=1", "should_fail"});
  EXPECT_EQ(normalized(run.out), "\nrunning 2 tests\n"
                                 "test should_fail_and_does - should panic ... ok\n"
                                 "test should_fail_but_returns - should panic ... FAILED\n"
                                 "\nfailures:\n\n"
                                 "---- should_fail_but_returns stdout ----\n"
                                 "returned normally\n"
                                 "note: test did not panic as expected\n"
                                 "\nfailures:\n"
                                 "    should_fail_but_returns\n"
                                 "\ntest result: FAILED. 1 passed; 1 failed; 0 ignored; 0 "
                                 "measured; 7 filtered out; finished in T\n\n");
  EXPECT_EQ(run.status, 101);
}

TEST(Runner, IgnoredCheckRunsOnlyWhenAsked) {
  // Without an option, an ignored check counts as selected but is not run, so 8 are filtered out
  // and the run still succeeds.
  EXPECT_EQ(normalized(run_dummy_checks({"ignored_by_default"}).out),
            "\nrunning 1 test\ntest ignored_by_default ... ignored, needs a slow fixture\n"
            "\ntest result: ok. 0 passed; 0 failed; 1 ignored; 0 measured; 8 filtered out; "
            "finished in T\n\n");
  // The filter "ignored" matches only ignored_by_default, and either option makes it run and pass.
  for (const std::string option : {"--include-ignored", "--ignored"}) {
    EXPECT_EQ(normalized(run_dummy_checks({option, "ignored"}).out),
              "\nrunning 1 test\ntest ignored_by_default ... ok\n"
              "\ntest result: ok. 1 passed; 0 failed; 0 ignored; 0 measured; 8 filtered out; "
              "finished in T\n\n")
        << option;
  }
}

TEST(Runner, ShowOutputListsPassingChecksOutput) {
  const ChildRun run = run_dummy_checks({"--show-output", "passes"});
  // The successes block shows output only for checks that wrote something. passes_quietly appears
  // only in the name list.
  EXPECT_EQ(normalized(run.out.substr(run.out.find("\nsuccesses:"))),
            "\nsuccesses:\n\n"
            "---- passes_with_output stdout ----\n"
            "hello from a passing check\n\n"
            "\nsuccesses:\n"
            "    passes_quietly\n"
            "    passes_with_output\n"
            "\ntest result: ok. 2 passed; 0 failed; 0 ignored; 0 measured; 7 filtered out; "
            "finished in T\n\n");
}

TEST(Runner, NoCaptureLetsOutputThroughAndFailuresToStandardError) {
  // The two spellings act alike.
  for (const std::string option : {"--nocapture", "--no-capture"}) {
    const ChildRun run = run_dummy_checks(
        {option, "--test-threads", "1", "passes_with_output", "fails_on_assertion"});
    // With capture off, a check's output follows "test name ... " right away, before its result.
    // The failures block has no per-check sections, and the panic text goes to standard error
    // instead.
    EXPECT_EQ(normalized(run.out), "\nrunning 2 tests\n"
                                   "test fails_on_assertion ... checking the sum\nFAILED\n"
                                   "test passes_with_output ... hello from a passing check\nok\n"
                                   "\nfailures:\n"
                                   "\nfailures:\n"
                                   "    fails_on_assertion\n"
                                   "\ntest result: FAILED. 1 passed; 1 failed; 0 ignored; 0 "
                                   "measured; 7 filtered out; finished in T\n\n")
        << option;
    EXPECT_EQ(normalized(run.err),
              "thread 'fails_on_assertion' panicked at SRC:" +
                  std::to_string(source_line_of("marker: fails_on_assertion")) +
                  ":C:\nassertion `left == right` failed\n  left: 4\n"
                  " right: 5\n")
        << option;
    EXPECT_EQ(run.status, 101);
  }
}

TEST(Runner, ResultLinesStayWholeBesideUncapturedOutput) {
  // The noisy binary is started directly, not through run_dummy_checks. It has 24 checks of 5000
  // lines each, run on 4 threads.
  const auto run = varnel::support::run_process(
      {VARNEL_NOISY_CHECKS, {"--nocapture", "--test-threads", "4"}, std::nullopt});
  ASSERT_TRUE(run.ok()) << run.error();
  std::vector<std::string> expected;
  for (int i = 1; i <= 24; ++i) {
    expected.push_back(fmt::format("test noisy_{:02} ... ok", i));
  }
  // If uncaptured noise split a result line or was joined onto one, the line would no longer start
  // with this prefix or would differ, and the sorted list would not match. With {:02}, 1 is
  // written as "noisy_01".
  EXPECT_EQ(lines_starting_with(run->stdout_text, "test noisy_"), expected);
  EXPECT_EQ(run->status.code, 0);
}

TEST(Runner, TerseFormatPrintsOneCharacterPerCheck) {
  for (const std::vector<std::string> &args : std::vector<std::vector<std::string>>{
           {"-q", "--test-threads=1", "passes", "fails_on_invariant"},
           {"--format", "terse", "--test-threads=1", "passes", "fails_on_invariant"},
           {"--quiet", "--test-threads=1", "passes", "fails_on_invariant"}}) {
    const ChildRun run = run_dummy_checks(args);
    // The terse format prints one character per check, in run order. The failing
    // fails_on_invariant sorts first and gives F, and the two passing checks give dots. All three
    // spellings must produce this.
    EXPECT_TRUE(normalized(run.out).starts_with("\nrunning 3 tests\nF..\nfailures:\n\n"
                                                "---- fails_on_invariant stdout ----\n"))
        << run.out;
    EXPECT_EQ(run.status, 101);
  }
}

TEST(Runner, FormatPrettyWinsOverQuietWhereverItStands) {
  // --format pretty brings back one line per check whether it comes before or after -q or --quiet.
  for (const std::vector<std::string> &args : std::vector<std::vector<std::string>>{
           {"-q", "--format", "pretty", "--test-threads=1", "passes"},
           {"--format=pretty", "-q", "--test-threads=1", "passes"},
           {"--quiet", "--format=pretty", "--test-threads=1", "passes"}}) {
    const ChildRun run = run_dummy_checks(args);
    EXPECT_TRUE(normalized(run.out).starts_with("\nrunning 2 tests\n"
                                                "test passes_quietly ... ok\n"
                                                "test passes_with_output ... ok\n\n"))
        << testing::PrintToString(args) << "\n"
        << run.out;
    EXPECT_EQ(run.status, 0);
  }
}

TEST(Runner, ColorAlwaysMarksResults) {
  const ChildRun run = run_dummy_checks({"--color=always", "passes_quietly"});
  // Under always, ok is wrapped in the ANSI green code 32 and the reset code 0. Under never, no
  // escape byte may appear anywhere.
  EXPECT_NE(run.out.find("test passes_quietly ... \x1b[32mok\x1b[0m\n"), std::string::npos);
  EXPECT_NE(run.out.find("\ntest result: \x1b[32mok\x1b[0m. 1 passed;"), std::string::npos);
  EXPECT_EQ(run_dummy_checks({"--color=never", "passes_quietly"}).out.find('\x1b'),
            std::string::npos);
}

TEST(Runner, ThreadCountComesFromTheEnvironment) {
  // One thread at a time shows each name before the check's own output.
  const ChildRun run =
      run_dummy_checks({"--nocapture", "passes_with_output"}, {"VARNEL_TEST_THREADS=1"});
  EXPECT_NE(run.out.find("test passes_with_output ... hello from a passing check\nok\n"),
            std::string::npos)
      << run.out;

  // The rejected values are a word, an empty value, zero, a negative number, a leading space,
  // trailing text, and 2^64, which does not fit in 64 bits. Each one stops the run before any
  // check, with the message on standard error and status 101.
  for (const std::string value : {"zero", "", "0", "-1", " 2", "2x", "18446744073709551616"}) {
    const ChildRun bad = run_dummy_checks({"passes"}, {"VARNEL_TEST_THREADS=" + value});
    EXPECT_EQ(bad.out, "") << value;
    EXPECT_EQ(bad.err,
              "error: VARNEL_TEST_THREADS is `" + value + "`, should be a positive integer\n");
    EXPECT_EQ(bad.status, 101) << value;
  }

  // The option wins over the environment.
  EXPECT_EQ(run_dummy_checks({"--test-threads=2", "passes"}, {"VARNEL_TEST_THREADS=0"}).status, 0);
}

// 18446744073709551615 is 2^64 - 1, the largest 64-bit unsigned value, and it is accepted here.
// The same value plus one is rejected in the bad-option cases. Either way, only the two matching
// checks run.
TEST(Runner, ThreadCountFarAboveTheChecksRunsThemAll) {
  const std::string summary = "\ntest result: ok. 2 passed; 0 failed; 0 ignored; 0 measured; 7 "
                              "filtered out; finished in T\n\n";
  const ChildRun by_option = run_dummy_checks({"--test-threads", "18446744073709551615", "passes"});
  EXPECT_TRUE(normalized(by_option.out).ends_with(summary)) << by_option.out;
  EXPECT_EQ(by_option.status, 0);
  const ChildRun by_environment = run_dummy_checks({"passes"}, {"VARNEL_TEST_THREADS=1000000000"});
  EXPECT_TRUE(normalized(by_environment.out).ends_with(summary)) << by_environment.out;
  EXPECT_EQ(by_environment.status, 0);
}

struct BadOptionCase {
  std::vector<std::string> args;
  std::string expected_error;
};

// Every bad option leaves standard output empty, prints one error line on standard error and exits
// with 101. A missing argument and an argument given to a flag that takes none are errors too, and
// so are --ignored and --include-ignored together.
TEST(Runner, BadOptionIsAnErrorWithStatus101) {
  const std::vector<BadOptionCase> cases = {
      {{"--bogus"}, "error: Unrecognized option: 'bogus'\n"},
      {{"passes", "-x"}, "error: Unrecognized option: 'x'\n"},
      {{"--test-threads", "0"},
       "error: argument for --test-threads must be a number > 0 (was 0)\n"},
      {{"--test-threads=many"},
       "error: argument for --test-threads must be a number > 0 (was many)\n"},
      {{"--test-threads", "-1"},
       "error: argument for --test-threads must be a number > 0 (was -1)\n"},
      {{"--test-threads", "18446744073709551616"},
       "error: argument for --test-threads must be a number > 0 (was 18446744073709551616)\n"},
      {{"--test-threads"}, "error: Argument to option 'test-threads' missing\n"},
      {{"--color", "purple"},
       "error: argument for --color must be auto, always, or never (was purple)\n"},
      {{"--format=json"}, "error: argument for --format must be pretty or terse (was json)\n"},
      {{"--skip"}, "error: Argument to option 'skip' missing\n"},
      {{"--list=yes"}, "error: Option 'list' does not take an argument\n"},
      {{"--ignored", "--include-ignored"},
       "error: the options --ignored and --include-ignored cannot be used together\n"},
  };
  for (const BadOptionCase &c : cases) {
    const ChildRun run = run_dummy_checks(c.args);
    SCOPED_TRACE(testing::PrintToString(c.args));
    EXPECT_EQ(run.err, c.expected_error);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.status, 101);
  }
}

TEST(Runner, HelpPrintsUsage) {
  for (const std::string option : {"--help", "-h"}) {
    const ChildRun run = run_dummy_checks({option});
    // The usage line begins with the program path exactly as it was given to the child, which here
    // is the dummy_checks path.
    EXPECT_TRUE(
        run.out.starts_with(std::string("Usage: ") + dummy_checks + " [OPTIONS] [FILTERS...]\n"))
        << run.out;
    EXPECT_NE(run.out.find("--test-threads N"), std::string::npos);
    EXPECT_EQ(run.status, 0);
  }
}

} // namespace
