#pragma once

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

} // namespace varnel::symbols
