#pragma once

#include "child_run.hpp"
#include "summary.hpp"

namespace varnel::bench {

// Holds the settings of one benchmark run: `scale` multiplies every family's sizes, and
// `repetitions` is how often each whole-tool run and each floor pair is repeated for its median.
// On a shared machine a burst of load now and then slows a single run by a third; a median of nine
// stays put with up to four such runs among them.
struct BenchOptions {
  double scale = 1.0;
  int repetitions = 9;
};

// Each registers one group of benchmarks with Google Benchmark; the benchmarks add their results
// to `summary`, which must outlive the run.
void register_tool_benchmarks(const BenchOptions &options, const Launcher &launcher,
                              BenchSummary &summary);
void register_scan_floor_benchmarks(const BenchOptions &options, BenchSummary &summary);
void register_symbols_floor_benchmarks(const BenchOptions &options, BenchSummary &summary);
void register_per_byte_benchmarks(BenchSummary &summary);

} // namespace varnel::bench
