/*
 * Collects benchmark results into a BenchSummary, derives medians from timed rounds and prints the
 * final pass/fail table. Results are kept in first-recorded order, and recording again under the
 * same key overwrites in place. print_summary goes through the size results, then floors, then
 * throughputs, and ANDs every row's verdict into its return value.
 */
#include "summary.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace varnel::bench {

namespace {

// Keyed by name alone, so the replacement keeps the position of the entry it overwrites.
template <typename Result> void replace_or_add(std::vector<Result> &list, Result result) {
  const auto same = [&](const Result &earlier) { return earlier.name == result.name; };
  const auto found = std::find_if(list.begin(), list.end(), same);
  if (found == list.end()) {
    list.push_back(std::move(result));
  } else {
    *found = std::move(result);
  }
}

void print_row(std::FILE *out, std::string_view family, std::string_view n, std::string_view time,
               std::string_view ratio, std::string_view peak, std::string_view goal, bool pass) {
  fmt::print(out, "{:<36} {:>9} {:>9} {:>6} {:>8}  {:<36} {}\n", family, n, time, ratio, peak, goal,
             pass ? "pass" : "FAIL");
}

std::string seconds_text(double seconds) {
  return seconds < 1 ? fmt::format("{:.1f}ms", seconds * 1000) : fmt::format("{:.2f}s", seconds);
}

bool print_sizes(const BenchSummary &summary, std::FILE *out) {
  bool all_pass = true;
  for (const SizeResult &row : summary.sizes) {
    const std::optional<double> &ratio = row.growth;
    // A size with no growth ratio, such as the first size of a family, passes on success alone
    // unless a memory goal applies below.
    bool pass = row.succeeded && (!ratio || *ratio <= growth_goal);
    std::string goal = ratio ? fmt::format("growth <= {}", growth_goal) : std::string("growth -");
    if (row.memory_goal_mb) {
      pass = pass && row.peak_mb <= *row.memory_goal_mb;
      goal += fmt::format(", peak <= {:.0f}MB", *row.memory_goal_mb);
    }
    if (!row.succeeded) {
      goal += ", run FAILED";
    }
    all_pass = all_pass && pass;
    print_row(out, row.family, fmt::format("{}", row.n), seconds_text(row.median_seconds),
              ratio ? fmt::format("{:.2f}", *ratio) : "-", fmt::format("{:.0f}", row.peak_mb), goal,
              pass);
  }
  return all_pass;
}

} // namespace

// Sizes are keyed by family and n together, since one family records a result for each of its
// sizes.
void record(BenchSummary &summary, SizeResult result) {
  const auto same = [&](const SizeResult &earlier) {
    return earlier.family == result.family && earlier.n == result.n;
  };
  const auto found = std::find_if(summary.sizes.begin(), summary.sizes.end(), same);
  if (found == summary.sizes.end()) {
    summary.sizes.push_back(std::move(result));
  } else {
    *found = std::move(result);
  }
}

void record(BenchSummary &summary, FloorResult result) {
  replace_or_add(summary.floors, std::move(result));
}

void record(BenchSummary &summary, ThroughputResult result) {
  replace_or_add(summary.throughputs, std::move(result));
}

// Takes `values` by copy because nth_element reorders it.
double median(std::vector<double> values) {
  if (values.empty()) {
    return 0;
  }
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  if (values.size() % 2 == 1) {
    return *middle;
  }
  const double upper = *middle;
  // After nth_element every element before `middle` is no greater than it, so the largest of them
  // is the lower middle value; e.g. {4,1,3,2} gives upper 3, lower 2, median 2.5.
  const double lower = *std::max_element(values.begin(), middle);
  return (lower + upper) / 2;
}

double median_ratio(const std::vector<double> &numerators,
                    const std::vector<double> &denominators) {
  std::vector<double> ratios;
  // Pairs past the shorter series are ignored, and non-positive denominators are skipped rather
  // than divided by.
  for (std::size_t i = 0; i < std::min(numerators.size(), denominators.size()); ++i) {
    if (denominators[i] > 0) {
      ratios.push_back(numerators[i] / denominators[i]);
    }
  }
  return median(std::move(ratios));
}

bool print_summary(const BenchSummary &summary, std::FILE *out) {
  fmt::print(out, "\nSummary (median times; each ratio is the median of the rounds' own ratios)\n");
  print_row(out, "family", "n", "time", "ratio", "peak MB", "goal", true);
  bool all_pass = print_sizes(summary, out);
  for (const FloorResult &row : summary.floors) {
    const double ratio = row.ratio;
    // A floor result passes when the subject is at most goal_ratio times the floor, e.g. 1.25
    // against 1.3.
    const bool pass = ratio <= row.goal_ratio;
    all_pass = all_pass && pass;
    print_row(out, row.name, "-", seconds_text(row.subject_seconds), fmt::format("{:.2f}", ratio),
              "-",
              fmt::format("<= {:.2f}x floor ({})", row.goal_ratio, seconds_text(row.floor_seconds)),
              pass);
  }
  for (const ThroughputResult &row : summary.throughputs) {
    // Throughputs without a goal always pass and show "(context)" as their goal.
    const bool pass =
        !row.goal_bytes_per_second || row.bytes_per_second >= *row.goal_bytes_per_second;
    all_pass = all_pass && pass;
    const std::string goal = row.goal_bytes_per_second
                                 ? fmt::format(">= {:.1f} GB/s", *row.goal_bytes_per_second / 1e9)
                                 : std::string("(context)");
    print_row(out, row.name, "-", fmt::format("{:.2f}GB/s", row.bytes_per_second / 1e9), "-", "-",
              goal, pass);
  }
  fmt::print(out, "{}\n", all_pass ? "All goals met." : "Some goals are not met (FAIL above).");
  return all_pass;
}

} // namespace varnel::bench
