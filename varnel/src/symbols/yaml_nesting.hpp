#pragma once

#include <string_view>

namespace varnel::symbols {

// Tells whether YAML text nests shallowly enough for the YAML grammar to parse it safely; false
// for text deep enough that the grammar's scanner could overrun its saved state.
bool yaml_nesting_fits_grammar(std::string_view text);

} // namespace varnel::symbols
