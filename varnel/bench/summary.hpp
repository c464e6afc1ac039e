#pragma once

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace varnel::bench {

// The growth every family must keep between one size and twice that size.
inline constexpr double growth_goal = 2.3;

// Holds one size of one whole-tool family: the median time of its runs, the largest peak memory
// of the tool, and the memory the goal allows (none where the goal sets none).
struct SizeResult {
  std::string family;
  std::size_t n = 0;
  double median_seconds = 0;
  // time(n) / time(n / 2) when the family's size before this one is half of it: the median of the
  // rounds' own ratios, each between two runs made side by side.
  std::optional<double> growth;
  double peak_mb = 0;
  std::optional<double> memory_goal_mb;
  bool succeeded = true;
};

// Holds a subject timed next to its floor in the same run, both as medians, their ratio (the
// median of the rounds' own ratios) and the ratio the goal allows.
struct FloorResult {
  std::string name;
  double subject_seconds = 0;
  double floor_seconds = 0;
  double ratio = 0;
  double goal_ratio = 0;
};

// Holds a per-byte throughput and the least the goal allows (none for figures shown for context).
struct ThroughputResult {
  std::string name;
  double bytes_per_second = 0;
  std::optional<double> goal_bytes_per_second;
};

// Collects what the benchmarks measured, in the order they ran; a later result under the same
// name replaces an earlier one.
struct BenchSummary {
  std::vector<SizeResult> sizes;
  std::vector<FloorResult> floors;
  std::vector<ThroughputResult> throughputs;
};

void record(BenchSummary &summary, SizeResult result);
void record(BenchSummary &summary, FloorResult result);
void record(BenchSummary &summary, ThroughputResult result);

// Returns the median of `values`, 0 for none.
double median(std::vector<double> values);

// Returns the median of `numerators[i] / denominators[i]` over the pairs with a positive
// denominator, 0 for none: the ratio of two series measured in turn, each pair under the same
// load.
double median_ratio(const std::vector<double> &numerators, const std::vector<double> &denominators);

// Prints the table of every result with its goal and verdict to `out`; returns whether every
// result met its goal.
bool print_summary(const BenchSummary &summary, std::FILE *out);

} // namespace varnel::bench
