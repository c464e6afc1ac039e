/*
 * Times a subject against a floor workload in paired, interleaved runs, and records both medians
 * and their ratio in a `BenchSummary`. Each benchmark iteration measures one pair, so the two
 * lists of times grow in step. The subject's time is reported to Google Benchmark as that
 * iteration's time.
 */
#include "floor_timing.hpp"

#include <chrono>
#include <utility>
#include <vector>

namespace varnel::bench {

namespace {

double seconds_to_run(const std::function<void()> &work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void record_medians(benchmark::State &state, const std::vector<double> &subject_times,
                    const std::vector<double> &floor_times, std::string name, double goal_ratio,
                    BenchSummary &summary) {
  const double subject_median = median(subject_times);
  const double floor_median = median(floor_times);
  // The floor's median goes to the benchmark's own output in milliseconds, beside the ratio.
  state.counters["floor_ms"] = floor_median * 1000;
  // Computed by `median_ratio` from the two lists of times, not from the two medians above.
  const double ratio = median_ratio(subject_times, floor_times);
  state.counters["ratio"] = ratio;
  record(summary, FloorResult{std::move(name), subject_median, floor_median, ratio, goal_ratio});
}

} // namespace

void time_against_floor(benchmark::State &state, const std::function<void()> &floor,
                        const std::function<void()> &subject, std::string name, double goal_ratio,
                        BenchSummary &summary) {
  // One untimed round of each warms the page cache and the allocator.
  floor();
  subject();
  std::vector<double> subject_times;
  std::vector<double> floor_times;
  bool floor_first = true;
  for (auto _ : state) {
    if (floor_first) {
      floor_times.push_back(seconds_to_run(floor));
      subject_times.push_back(seconds_to_run(subject));
    } else {
      subject_times.push_back(seconds_to_run(subject));
      floor_times.push_back(seconds_to_run(floor));
    }
    floor_first = !floor_first;
    // Only the subject's time is reported; Google Benchmark uses it only for a benchmark
    // registered with manual timing.
    state.SetIterationTime(subject_times.back());
  }
  record_medians(state, subject_times, floor_times, std::move(name), goal_ratio, summary);
}

void time_against_floor_by_part(benchmark::State &state, std::size_t parts,
                                const std::function<void(std::size_t)> &floor,
                                const std::function<void(std::size_t)> &subject, std::string name,
                                double goal_ratio, BenchSummary &summary) {
  // One untimed round of each warms the page cache and the allocator.
  for (std::size_t part = 0; part < parts; ++part) {
    floor(part);
    subject(part);
  }
  std::vector<double> subject_times;
  std::vector<double> floor_times;
  bool round_floor_first = true;
  for (auto _ : state) {
    double subject_time = 0;
    double floor_time = 0;
    for (std::size_t part = 0; part < parts; ++part) {
      // In the first round, even parts run the floor first and odd parts the subject first; the
      // next round swaps this, so part 0 then goes subject first and part 1 floor first.
      if (round_floor_first == (part % 2 == 0)) {
        // `part` is captured by reference, but each lambda runs before the loop moves on.
        floor_time += seconds_to_run([&] { floor(part); });
        subject_time += seconds_to_run([&] { subject(part); });
      } else {
        subject_time += seconds_to_run([&] { subject(part); });
        floor_time += seconds_to_run([&] { floor(part); });
      }
    }
    round_floor_first = !round_floor_first;
    subject_times.push_back(subject_time);
    floor_times.push_back(floor_time);
    // This iteration's time is the subject's time summed over all parts.
    state.SetIterationTime(subject_time);
  }
  record_medians(state, subject_times, floor_times, std::move(name), goal_ratio, summary);
}

} // namespace varnel::bench
