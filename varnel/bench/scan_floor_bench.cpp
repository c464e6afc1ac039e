// The scan of a generated many-file repository next to its floor: listing the files through git,
// lstat and a read of each, and nothing else. Both run in turn within one benchmark, so their
// ratio is measured under the same machine load.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "bench_options.hpp"
#include "floor_timing.hpp"
#include "generators.hpp"
#include "manifest/manifest.hpp"
#include "scan/repository_scan.hpp"
#include "scratch_dir.hpp"
#include "support/process.hpp"

namespace varnel::bench {

namespace {

constexpr std::size_t average_file_bytes = 4500;

// Reads every listed file into one reused buffer; returns the bytes read so that the work cannot
// be optimised away.
std::uint64_t bare_read(const std::filesystem::path &root, std::string &buffer) {
  const auto listing = support::run_process(
      {"git",
       {"-C", root.string(), "ls-files", "--cached", "--others", "--exclude-standard", "-z"},
       std::nullopt});
  if (!listing || !listing->status.success()) {
    throw std::runtime_error("git ls-files failed");
  }
  std::uint64_t total = 0;
  const std::string_view text = listing->stdout_text;
  std::string path = root.string() + "/";
  const std::size_t prefix = path.size();
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\0', start);
    end = end == std::string_view::npos ? text.size() : end;
    path.resize(prefix);
    path.append(text.substr(start, end - start));
    start = end + 1;
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
      continue;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      continue;
    }
    const auto wanted = static_cast<std::size_t>(info.st_size) + 1;
    if (buffer.size() < wanted) {
      buffer.resize(std::max(wanted, buffer.size() * 2));
    }
    ssize_t got = 0;
    while ((got = ::read(fd, buffer.data(), buffer.size())) > 0) {
      total += static_cast<std::uint64_t>(got);
    }
    ::close(fd);
  }
  return total;
}

std::size_t scan_repo(const std::filesystem::path &root) {
  const auto manifest = manifest::load_manifest(root);
  if (!manifest.ok()) {
    throw std::runtime_error("generated manifest does not load");
  }
  const scan::ScanResult result = scan::scan_repository(
      root, manifest->scan_roots, manifest->scan_excludes, manifest->scan_extensions,
      manifest->scan_git, manifest->known_stages());
  return result.tags.size() + result.malformed.size() + result.errors.size();
}

void scan_against_floor(benchmark::State &state, std::size_t files, BenchSummary &summary) {
  const ScratchDir scratch;
  generate_source_tree(scratch.path(), files, average_file_bytes);
  std::string buffer;
  time_against_floor(
      state, [&] { benchmark::DoNotOptimize(bare_read(scratch.path(), buffer)); },
      [&] { benchmark::DoNotOptimize(scan_repo(scratch.path())); }, "scan vs bare read", 1.3,
      summary);
}

} // namespace

void register_scan_floor_benchmarks(const BenchOptions &options, BenchSummary &summary) {
  const auto files = static_cast<std::size_t>(std::max(100.0, std::round(20000 * options.scale)));
  benchmark::RegisterBenchmark(
      "floor/scan_vs_bare_read",
      [files, &summary](benchmark::State &state) { scan_against_floor(state, files, summary); })
      ->Iterations(std::max(5, options.repetitions))
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
}

} // namespace varnel::bench
