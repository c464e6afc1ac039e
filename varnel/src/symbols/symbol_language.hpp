#pragma once

#include <optional>
#include <string_view>

#include "symbols/symbol_records.hpp"

namespace varnel::symbols {

// Returns the symbol language of a file path ("/"-separated), from the exact name
// "CMakeLists.txt" or the ASCII-lower-cased extension of the final component; none when the path
// has no language.
std::optional<SymbolLanguage> symbol_language_for_path(std::string_view path);

// Returns the separator that joins qualified names in `language` ("::" or "."), a static text.
std::string_view scope_separator(SymbolLanguage language);

} // namespace varnel::symbols
