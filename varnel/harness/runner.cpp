/*
 * Runs a static table of checks from the command line and turns the outcome into an exit status.
 * run_checks parses the options, then prints help, lists the selection, or runs it. run_selection
 * starts up to the thread count of checks, each on its own thread, while the calling thread does
 * all reporting: workers hand results back through CompletionQueue, and the caller joins each
 * worker as its result arrives. run_check wraps a check's entry in a CheckScope so its output and
 * failure message land in its result.
 */
#include "harness/runner.hpp"

#include "harness/failure.hpp"
#include "harness/options.hpp"
#include "harness/report.hpp"
#include "support/terminal.hpp"
#include "support/thread_name.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

namespace varnel::harness {

namespace {

// Exit status for a run with a failed check and for bad arguments or environment.
constexpr int failure_status = 101;

struct Selection {
  std::vector<const CheckDescriptor *> checks;
  std::size_t filtered_out = 0;
};

bool name_matches(std::string_view name, std::string_view filter, NameMatch match) {
  return match == NameMatch::Exact ? name == filter : name.find(filter) != std::string_view::npos;
}

bool matches_any(std::string_view name, const std::vector<std::string> &filters, NameMatch match) {
  return std::any_of(filters.begin(), filters.end(),
                     [&](const std::string &filter) { return name_matches(name, filter, match); });
}

// With filters {"parse"} and skips {"parse_bad"}, "parse_ok" is kept and "parse_bad" dropped;
// skips use the same match mode. Ignored checks stay selected unless only ignored ones are asked
// for, and are reported as ignored later.
Selection select_checks(std::span<const CheckDescriptor> table, const RunOptions &options) {
  Selection selection;
  for (const CheckDescriptor &check : table) {
    if (!options.filters.empty() && !matches_any(check.name, options.filters, options.match)) {
      continue;
    }
    if (matches_any(check.name, options.skips, options.match)) {
      continue;
    }
    if (options.run_ignored == RunIgnored::Only && check.ignored == Ignored::No) {
      continue;
    }
    selection.checks.push_back(&check);
  }
  // The report lists checks by name whatever order the table has.
  std::stable_sort(
      selection.checks.begin(), selection.checks.end(),
      [](const CheckDescriptor *a, const CheckDescriptor *b) { return a->name < b->name; });
  // Counts every check dropped by any of the three rules above.
  selection.filtered_out = table.size() - selection.checks.size();
  return selection;
}

bool skipped_as_ignored(const CheckDescriptor &check, const RunOptions &options) {
  return check.ignored == Ignored::Yes && options.run_ignored == RunIgnored::No;
}

using detail::CheckFailure;

// Exceptions other than the harness's own carry no position; the check's own is the best guess.
CheckFailure failure_at_check(const CheckDescriptor &check, std::string message) {
  return CheckFailure{std::move(message), std::string(check.source_file), check.line, check.column};
}

// Returns nothing when the entry returns; every kind of throw becomes a failure, and only
// CheckFailure keeps the position of the failed step.
std::optional<CheckFailure> run_entry(const CheckDescriptor &check) {
  try {
    check.entry();
    return std::nullopt;
  } catch (const CheckFailure &failure) {
    return failure;
  } catch (const std::exception &error) {
    return failure_at_check(check, error.what());
  } catch (...) {
    return failure_at_check(check, "the check threw an exception that is not a std::exception");
  }
}

CheckResult run_check(const CheckDescriptor &check, Capture capture) {
  // The system keeps only the start of a long name; the report uses the full name.
  support::set_current_thread_name(check.name);
  // Constructed before the entry runs and kept until after take_output, so both the check's writes
  // and the diagnostic below land in its buffer when capture is on.
  detail::CheckScope scope(check.name, capture);
  const std::optional<CheckFailure> failure = run_entry(check);
  if (failure) {
    scope.write_diagnostic(fmt::format("thread '{}' panicked at {}:{}:{}:\n{}\n",
                                       current_check_name(), failure->file, failure->line,
                                       failure->column, failure->message));
  }
  Outcome outcome = failure ? Outcome::Failed : Outcome::Passed;
  // A check that should fail passes by throwing; one that returns fails and gets the note below
  // after its output.
  if (check.should_fail == ShouldFail::Yes) {
    outcome = failure ? Outcome::Passed : Outcome::Failed;
  }
  CheckResult result{check.name, outcome, scope.take_output()};
  if (check.should_fail == ShouldFail::Yes && !failure) {
    result.output += "note: test did not panic as expected";
  }
  return result;
}

// `index` points into the selection, so the caller can find the check's descriptor and the worker
// to join.
struct Completion {
  std::size_t index = 0;
  CheckResult result;
};

// Finished checks hand their results to the reporting thread through this queue.
struct CompletionQueue {
  std::mutex mutex;
  std::condition_variable ready;
  std::deque<Completion> done;

  void push(Completion completion) {
    {
      const std::lock_guard lock(mutex);
      done.push_back(std::move(completion));
    }
    // Notified after the lock is released, so the woken caller does not block on the mutex at
    // once.
    ready.notify_one();
  }

  Completion pop() {
    std::unique_lock lock(mutex);
    ready.wait(lock, [&] { return !done.empty(); });
    Completion completion = std::move(done.front());
    done.pop_front();
    return completion;
  }
};

bool use_color(const RunOptions &options) {
  switch (options.color) {
  case ColorChoice::Always:
    return true;
  case ColorChoice::Never:
    return false;
  case ColorChoice::Auto:
    break;
  }
  // With capture off, checks write to standard output themselves, so auto color stays off then, as
  // well as off a terminal.
  return options.capture == Capture::On && support::is_terminal(stdout);
}

int run_selection(const Selection &selection, const RunOptions &options, std::size_t threads) {
  const auto started = std::chrono::steady_clock::now();
  const auto &checks = selection.checks;
  Reporter reporter{stdout, options.format, use_color(options), threads == 1};
  report_run_start(reporter, checks.size());

  std::vector<CheckResult> results;
  // One slot per check; slots stay default-constructed, and not joinable, for ignored checks and
  // for checks run on the calling thread.
  std::vector<std::thread> workers(checks.size());
  CompletionQueue queue;
  std::size_t next = 0;
  std::size_t running = 0;
  while (results.size() < checks.size()) {
    // Starts checks until `threads` run at once; ignored ones are reported at once without using a
    // slot.
    while (running < threads && next < checks.size()) {
      const std::size_t index = next++;
      const CheckDescriptor &check = *checks[index];
      report_check_start(reporter, check);
      if (skipped_as_ignored(check, options)) {
        report_check_result(reporter, check, Outcome::Ignored);
        results.push_back(CheckResult{check.name, Outcome::Ignored, {}});
        continue;
      }
      try {
        workers[index] = std::thread([&queue, &check, index, capture = options.capture] {
          queue.push(Completion{index, run_check(check, capture)});
        });
      } catch (const std::system_error &) {
        // Out of threads: the check still runs, only without its own thread.
        queue.push(Completion{index, run_check(check, options.capture)});
      }
      // Counts checks run on the calling thread too, since their completion is already queued and
      // must be popped.
      ++running;
    }
    // Reached when this pass only recorded ignored checks; the outer loop then starts more or
    // ends.
    if (running == 0) {
      continue;
    }
    // Results arrive in the order checks finish, which is the order their lines are reported.
    Completion completion = queue.pop();
    if (workers[completion.index].joinable()) {
      workers[completion.index].join();
    }
    --running;
    report_check_result(reporter, *checks[completion.index], completion.result.outcome);
    results.push_back(std::move(completion.result));
  }

  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;
  report_run_finish(reporter, results, options.show_output, selection.filtered_out, elapsed);
  const bool failed = std::any_of(results.begin(), results.end(), [](const CheckResult &result) {
    return result.outcome == Outcome::Failed;
  });
  return failed ? failure_status : 0;
}

int report_error(std::string_view message) {
  std::fputs(fmt::format("error: {}\n", message).c_str(), stderr);
  std::fflush(stderr);
  return failure_status;
}

} // namespace

// Help is answered before anything else is checked, and listing happens before the thread count is
// resolved, so a bad VARNEL_TEST_THREADS only stops a run.
int run_checks(std::span<const CheckDescriptor> table, std::string_view program,
               std::span<const std::string> args, const char *threads_env) {
  auto options = parse_options(args);
  if (!options.ok()) {
    return report_error(options.error());
  }
  if (options->mode == RunMode::Help) {
    const std::string usage = usage_text(program);
    std::fwrite(usage.data(), 1, usage.size(), stdout);
    std::fflush(stdout);
    return 0;
  }
  const Selection selection = select_checks(table, *options);
  if (options->mode == RunMode::List) {
    Reporter reporter{stdout, options->format, false, false};
    report_list(reporter, selection.checks);
    return 0;
  }
  const auto threads = resolve_thread_count(*options, threads_env);
  if (!threads.ok()) {
    return report_error(threads.error());
  }
  return run_selection(selection, *options, *threads);
}

void run_main(std::span<const CheckDescriptor> table, int argc, const char *const *argv) {
  // A process may be started with no arguments at all, not even its own name.
  const std::string_view program = argc > 0 ? argv[0] : "";
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    args.emplace_back(argv[i]);
  }
  // std::exit ends the process with the status, so run_main never returns.
  std::exit(run_checks(table, program, args, std::getenv("VARNEL_TEST_THREADS")));
}

} // namespace varnel::harness
