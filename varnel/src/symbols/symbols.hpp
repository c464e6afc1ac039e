#pragma once

// The symbols module's public interface: which language a path has, the symbol index of a file
// and its enclosing-symbol lookup, and the annotation of a change contract with it.
#include "symbols/annotate.hpp"
#include "symbols/symbol_index.hpp"
#include "symbols/symbol_language.hpp"
#include "symbols/symbol_records.hpp"
