#pragma once

#include <string_view>

#include "symbols/symbol_records.hpp"

namespace varnel::symbols {

// Returns the separator that joins qualified names in `language` ("::" or "."), a static text.
std::string_view scope_separator(SymbolLanguage language);

} // namespace varnel::symbols
