#pragma once

// The symbols module's public interface: the symbol index of a file in a language, its
// enclosing-symbol lookup, and how each language joins qualified names.
#include "symbols/symbol_index.hpp"
#include "symbols/symbol_language.hpp"
#include "symbols/symbol_records.hpp"
