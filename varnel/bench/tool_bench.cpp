// Whole-tool families: each runs the real tool as a child process on a generated repository at
// n, 2n and 4n, so that time and peak memory are those of a real run.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "bench_options.hpp"
#include "child_run.hpp"
#include "generators.hpp"
#include "scratch_dir.hpp"

namespace varnel::bench {

namespace {

// A run past this is a runaway; the limit keeps a shared machine usable.
constexpr std::uint64_t child_memory_limit_mb = 6144;
constexpr double megabyte = 1024.0 * 1024.0;
constexpr double memory_allowance_mb = 64;

struct Family {
  std::string name;
  std::size_t base_n;
  std::function<GeneratedRepo(const std::filesystem::path &, std::size_t)> generate;
  bool memory_goal; // the manifest family's goal is on time only
};

// One size of a family: its generated repository and what its runs measured.
struct SizeRuns {
  std::size_t n = 0;
  std::filesystem::path root;
  GeneratedRepo repo;
  std::vector<double> times;
  double peak_mb = 0;
  std::uint64_t json_bytes = 0;
  bool succeeded = true;
};

// Runs the sizes of one family in turn, round after round, so that a change in the machine's load
// falls on every size alike instead of on whichever size happened to run then; the growth ratios
// compare sizes measured side by side.
void run_family(benchmark::State &state, const Family &family, const std::vector<std::size_t> &ns,
                const Launcher &launcher, BenchSummary &summary) {
  const ScratchDir scratch;
  const std::filesystem::path contract = scratch.path() / "contract.json";
  std::vector<SizeRuns> sizes;
  for (const std::size_t n : ns) {
    SizeRuns size;
    size.n = n;
    size.root = scratch.path() / fmt::format("repo-{}", n);
    size.repo = family.generate(size.root, n);
    sizes.push_back(std::move(size));
  }
  for (auto _ : state) {
    double round_seconds = 0;
    for (SizeRuns &size : sizes) {
      const ChildRun run = launcher.run(
          {VARNEL_TOOL_PATH,
           {"change", "compile", size.repo.target, "--json", "--root", size.root.string()},
           contract,
           child_memory_limit_mb});
      round_seconds += run.seconds;
      size.times.push_back(run.seconds);
      size.peak_mb = std::max(size.peak_mb, run.peak_mb);
      size.json_bytes = std::max(size.json_bytes, run.stdout_bytes);
      size.succeeded = size.succeeded && run.succeeded;
    }
    state.SetIterationTime(round_seconds);
  }
  bool succeeded = true;
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    const SizeRuns &size = sizes[i];
    state.counters[fmt::format("peak_MB_{}", size.n)] = size.peak_mb;
    succeeded = succeeded && size.succeeded;
    SizeResult result{family.name,  size.n,       median(size.times), std::nullopt,
                      size.peak_mb, std::nullopt, size.succeeded};
    if (i > 0 && sizes[i - 1].n * 2 == size.n) {
      result.growth = median_ratio(size.times, sizes[i - 1].times);
    }
    if (family.memory_goal) {
      result.memory_goal_mb =
          static_cast<double>(size.json_bytes + 2 * size.repo.largest_file) / megabyte +
          memory_allowance_mb;
    }
    record(summary, std::move(result));
  }
  if (!succeeded) {
    state.SkipWithError("the tool failed on this input");
  }
}

} // namespace

void register_tool_benchmarks(const BenchOptions &options, const Launcher &launcher,
                              BenchSummary &summary) {
  // The sizes keep a routine run to a few minutes while the growth from n to 4n still shows;
  // --scale brings them to the sizes of real trouble reports.
  const std::vector<Family> families = {
      {"markdown_tags", 20000, generate_markdown_tags, true},
      {"tagged_files", 10000, generate_tagged_files, true},
      {"rust_functions", 5000, generate_rust_functions, true},
      {"cmake_nesting", 2500, generate_cmake_nesting, true},
      {"cpp_namespace_nesting", 2500, generate_cpp_nesting, true},
      {"malformed_tags", 125000, generate_malformed_tags, true},
      {"manifest_requirements", 25000, generate_big_manifest, false},
      {"requirement_types", 25000, generate_typed_manifest, false},
      {"comment_line_blocks", 6250000, generate_long_comment_line, true},
  };
  for (const Family &family : families) {
    const auto base = static_cast<std::size_t>(
        std::max(1.0, std::round(static_cast<double>(family.base_n) * options.scale)));
    const std::vector<std::size_t> ns = {base, 2 * base, 4 * base};
    benchmark::RegisterBenchmark(fmt::format("tool/{}", family.name).c_str(),
                                 [family, ns, &launcher, &summary](benchmark::State &state) {
                                   run_family(state, family, ns, launcher, summary);
                                 })
        ->Iterations(options.repetitions)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  }
}

} // namespace varnel::bench
