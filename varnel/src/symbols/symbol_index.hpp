#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "symbols/symbol_records.hpp"

namespace varnel::symbols {

// Parses `text` with the grammar of `language` and builds its index; none when the parser refuses
// the grammar or yields no tree, gives up on text that needs far more parsing work than any real
// file, or when YAML text nests deeper than its grammar can parse safely. A tree with syntax errors
// still gives an index.
std::optional<SymbolIndex> build_symbol_index(std::string_view text, SymbolLanguage language);

// Does what `build_symbol_index` does and adds the work it took to `work`.
std::optional<SymbolIndex> build_symbol_index(std::string_view text, SymbolLanguage language,
                                              SymbolIndexWork &work);

// The most parsing work any text may take, however long, in tree-sitter's progress reports (one
// per hundred parse steps). tree-sitter's tree grows with the work, a few KiB per report, so this
// bounds the parse's memory and time. The largest real source file we know, a generated 17 MB
// parser in C, needs about 123,000 reports; a giant file that needs more is left without an index
// after about 2 GB and ten seconds at most, instead of a hundred times its size.
inline constexpr std::uint64_t most_parse_progress_reports = 160'000;

// Does what `build_symbol_index` does, giving up once the parse has used `most_progress_reports`
// (or the smaller allowance of a short text).
std::optional<SymbolIndex> build_symbol_index(std::string_view text, SymbolLanguage language,
                                              SymbolIndexWork &work,
                                              std::uint64_t most_progress_reports);

// Does what `build_symbol_index` does, matching every node of the syntax tree against the rules
// instead of passing by the subtrees and node kinds that cannot give a symbol or a marked line;
// for the tests and the fuzz target, which check that both give the same index.
std::optional<SymbolIndex> build_symbol_index_visiting_every_node(std::string_view text,
                                                                  SymbolLanguage language,
                                                                  SymbolIndexWork &work);

} // namespace varnel::symbols
