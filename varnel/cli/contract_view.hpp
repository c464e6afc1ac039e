#pragma once

#include "change/change_compile.hpp"

#include <string>

namespace varnel::cli {

// Returns a short human-readable view of `contract`: targets, obligations with their evidence,
// related requirements, context files with each tag's enclosing symbol, and findings.
std::string render_contract_view(const change::ChangeCompile &contract);

} // namespace varnel::cli
