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

void run_family(benchmark::State &state, const Family &family, std::size_t n,
                const Launcher &launcher, BenchSummary &summary) {
  const ScratchDir scratch;
  const std::filesystem::path repo_root = scratch.path() / "repo";
  const GeneratedRepo repo = family.generate(repo_root, n);
  const std::filesystem::path contract = scratch.path() / "contract.json";
  std::vector<double> times;
  double peak_mb = 0;
  std::uint64_t json_bytes = 0;
  bool succeeded = true;
  for (auto _ : state) {
    const ChildRun run =
        launcher.run({VARNEL_TOOL_PATH,
                      {"change", "compile", repo.target, "--json", "--root", repo_root.string()},
                      contract,
                      child_memory_limit_mb});
    state.SetIterationTime(run.seconds);
    times.push_back(run.seconds);
    peak_mb = std::max(peak_mb, run.peak_mb);
    json_bytes = std::max(json_bytes, run.stdout_bytes);
    succeeded = succeeded && run.succeeded;
  }
  state.counters["peak_MB"] = peak_mb;
  state.counters["json_MB"] = static_cast<double>(json_bytes) / megabyte;
  if (!succeeded) {
    state.SkipWithError("the tool failed on this input");
  }
  SizeResult result{family.name, n, median(times), peak_mb, std::nullopt, succeeded};
  if (family.memory_goal) {
    result.memory_goal_mb =
        static_cast<double>(json_bytes + 2 * repo.largest_file) / megabyte + memory_allowance_mb;
  }
  record(summary, std::move(result));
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
    for (const std::size_t n : {base, 2 * base, 4 * base}) {
      benchmark::RegisterBenchmark(fmt::format("tool/{}/{}", family.name, n).c_str(),
                                   [family, n, &launcher, &summary](benchmark::State &state) {
                                     run_family(state, family, n, launcher, summary);
                                   })
          ->Iterations(options.repetitions)
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond);
    }
  }
}

} // namespace varnel::bench
