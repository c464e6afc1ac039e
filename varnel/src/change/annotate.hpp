#pragma once

#include <filesystem>

#include "change/change_compile.hpp"

namespace varnel::change {

// Names the enclosing definition of every tag of the contract's context files, reading each file
// below `root` and setting its resolution to "syntactic" once indexed; a file with no symbol
// language, that cannot be read as UTF-8 text or cannot be indexed is left exactly as it was.
// Never fails and reports nothing.
void annotate_enclosing_symbols(ChangeCompile &contract, const std::filesystem::path &root);

} // namespace varnel::change
