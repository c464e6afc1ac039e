// Runs every benchmark, then prints one table of medians, same-run ratios and goals.
//
// Options of its own, taken before Google Benchmark's (--benchmark_filter=... etc.):
//   --scale=F        multiply every family's sizes by F (default 1)
//   --repetitions=N  runs per whole-tool size and per floor pair (default 9)
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "bench_options.hpp"

namespace {

// Takes this program's own options out of `argv`; returns false on a malformed one.
bool take_options(int &argc, char **argv, varnel::bench::BenchOptions &options) {
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    char *end = nullptr;
    if (arg.starts_with("--scale=")) {
      options.scale = std::strtod(argv[i] + 8, &end);
      if (*end != '\0' || !(options.scale > 0)) {
        return false;
      }
    } else if (arg.starts_with("--repetitions=")) {
      const long value = std::strtol(argv[i] + 14, &end, 10);
      if (*end != '\0' || value < 1 || value > 100) {
        return false;
      }
      options.repetitions = static_cast<int>(value);
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  return true;
}

} // namespace

int main(int argc, char **argv) {
  // First, while this program is still small: the children's peak memory is counted from it.
  const varnel::bench::Launcher launcher;
  varnel::bench::BenchOptions options;
  if (!take_options(argc, argv, options)) {
    std::fprintf(stderr, "usage: varnel_bench [--scale=F] [--repetitions=N] [benchmark flags]\n");
    return 2;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 2;
  }
  varnel::bench::BenchSummary summary;
  varnel::bench::register_per_byte_benchmarks(summary);
  varnel::bench::register_scan_floor_benchmarks(options, summary);
  varnel::bench::register_symbols_floor_benchmarks(options, summary);
  varnel::bench::register_tool_benchmarks(options, launcher, summary);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::fflush(stdout);
  // The verdict is in the table; timing noise must not fail the command that shows it.
  varnel::bench::print_summary(summary, stdout);
  return 0;
}
