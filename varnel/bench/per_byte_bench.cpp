// The per-byte work of the scan on text already in memory: UTF-8 validation, then line splitting,
// comment segmentation and tag search together, then both as a file read goes through them.
#include <benchmark/benchmark.h>

#include <ctime>
#include <fmt/format.h>

#include <functional>
#include <memory>

#include "bench_options.hpp"
#include "generators.hpp"
#include "manifest/manifest.hpp"
#include "scan/trace_tags.hpp"
#include "support/utf8.hpp"

namespace varnel::bench {

namespace {

constexpr std::size_t text_bytes = 16 * 1024 * 1024;
constexpr double goal_bytes_per_second = 1e9;

struct Sample {
  std::string name;
  filetype::SourceKind kind;
  std::function<std::string(std::size_t, std::size_t)> make;
};

double thread_cpu_seconds() {
  timespec now{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

enum class Work { Validate, Scan, ValidateAndScan };

std::string_view work_name(Work work) {
  switch (work) {
  case Work::Validate:
    return "utf8_validate";
  case Work::Scan:
    return "scan_text";
  case Work::ValidateAndScan:
    return "validate_and_scan";
  }
  return "";
}

void run_work(benchmark::State &state, const std::string &text, filetype::SourceKind kind, Work work,
              const std::string &name, BenchSummary &summary) {
  const manifest::StageSet stages{"doc", "impl", "unit", "int"};
  // Thread CPU time: on a shared machine, waiting for a core is not work of the code measured.
  const double start = thread_cpu_seconds();
  for (auto _ : state) {
    if (work != Work::Scan) {
      benchmark::DoNotOptimize(support::is_valid_utf8(text));
    }
    if (work != Work::Validate) {
      scan::ScanResult result;
      support::TextPool texts;
      scan::scan_text(text, kind, "src/generated", stages, texts, result);
      benchmark::DoNotOptimize(result.tags.data());
    }
  }
  const double seconds = thread_cpu_seconds() - start;
  const auto bytes = static_cast<double>(state.iterations()) * static_cast<double>(text.size());
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
  const std::optional<double> goal =
      work == Work::ValidateAndScan ? std::optional<double>(goal_bytes_per_second) : std::nullopt;
  record(summary, ThroughputResult{name, seconds > 0 ? bytes / seconds : 0, goal});
}

} // namespace

void register_per_byte_benchmarks(BenchSummary &summary) {
  const std::vector<Sample> samples = {
      {"cpp", filetype::SourceKind::CLike, cpp_like_text},
      {"python", filetype::SourceKind::Python, python_like_text},
      {"markdown", filetype::SourceKind::Markdown, markdown_like_text},
  };
  for (const Sample &sample : samples) {
    // Shared by the three benchmarks of the sample, so that it is generated once.
    const auto text = std::make_shared<const std::string>(sample.make(text_bytes, 1));
    for (const Work work : {Work::Validate, Work::Scan, Work::ValidateAndScan}) {
      const std::string name = fmt::format("per_byte/{}/{}", work_name(work), sample.name);
      benchmark::RegisterBenchmark(name.c_str(), [text, kind = sample.kind, work, name,
                                                  &summary](benchmark::State &state) {
        run_work(state, *text, kind, work, name, summary);
      })->Unit(benchmark::kMillisecond);
    }
  }
}

} // namespace varnel::bench
