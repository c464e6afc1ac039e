// Symbol indexing next to its floor, a bare tree-sitter parse of the same texts through the C API.
// Both run in turn within one benchmark, so their ratio is measured under the same machine load.
#include <benchmark/benchmark.h>

#include <tree_sitter/api.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "bench_options.hpp"
#include "floor_timing.hpp"
#include "generators.hpp"
#include "symbols/grammars.hpp"
#include "symbols/symbol_index.hpp"

namespace varnel::bench {

namespace {

constexpr std::size_t text_bytes = 64 * 1024;

// Makes the allocator merge the small blocks freed so far. glibc's malloc leaves them in its fast
// bins and merges them on the next request of a kibibyte or more, wherever that comes from; the two
// sides run in turn, so without this the side that allocates after its parse (the index) would
// also pay for the tree the other side freed just before. Each side settles what it freed itself.
void settle_heap() {
  void *block = std::malloc(4096);
  benchmark::DoNotOptimize(block);
  std::free(block);
}

// Parses the text with a fresh parser, as the index does; returns a node count so that the work
// cannot be optimised away.
std::size_t bare_parse(const std::string &text) {
  TSParser *parser = ts_parser_new();
  if (!ts_parser_set_language(parser, tree_sitter_cpp())) {
    throw std::runtime_error("the C++ grammar does not load");
  }
  TSTree *tree =
      ts_parser_parse_string(parser, nullptr, text.data(), static_cast<std::uint32_t>(text.size()));
  const std::size_t nodes = ts_node_child_count(ts_tree_root_node(tree));
  ts_tree_delete(tree);
  ts_parser_delete(parser);
  settle_heap();
  return nodes;
}

std::size_t index_one(const std::string &text) {
  std::size_t symbols = 0;
  {
    const auto index = symbols::build_symbol_index(text, symbols::SymbolLanguage::Cpp);
    symbols = index ? index->symbols.size() : 0;
  }
  settle_heap();
  return symbols;
}

void index_against_floor(benchmark::State &state, std::size_t files, BenchSummary &summary) {
  std::vector<std::string> texts;
  for (std::size_t i = 0; i < files; ++i) {
    texts.push_back(cpp_like_text(text_bytes, i));
  }
  // Text by text in turn: one text takes milliseconds, a whole round about a second, in which the
  // load of a busy machine can change a lot.
  time_against_floor_by_part(
      state, texts.size(), [&](std::size_t i) { benchmark::DoNotOptimize(bare_parse(texts[i])); },
      [&](std::size_t i) { benchmark::DoNotOptimize(index_one(texts[i])); },
      "symbols vs bare parse", 1.10, summary);
}

} // namespace

void register_symbols_floor_benchmarks(const BenchOptions &options, BenchSummary &summary) {
  const auto files = static_cast<std::size_t>(std::max(4.0, std::round(64 * options.scale)));
  benchmark::RegisterBenchmark(
      "floor/symbols_vs_bare_parse",
      [files, &summary](benchmark::State &state) { index_against_floor(state, files, summary); })
      ->Iterations(std::max(5, options.repetitions))
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
}

} // namespace varnel::bench
