/*
 * Maps each symbol language to the text that joins scope names in its qualified names: "::" for
 * Rust and C++, "." for the others.
 */
#include "symbols/symbol_language.hpp"

namespace varnel::symbols {

std::string_view scope_separator(SymbolLanguage language) {
  switch (language) {
  case SymbolLanguage::Rust:
  case SymbolLanguage::Cpp:
    return "::";
  case SymbolLanguage::Python:
  case SymbolLanguage::JavaScript:
  case SymbolLanguage::TypeScript:
  case SymbolLanguage::Tsx:
  case SymbolLanguage::Bash:
  case SymbolLanguage::PowerShell:
  case SymbolLanguage::Yaml:
  case SymbolLanguage::CMake:
    return ".";
  }
  // Any language the switch does not list also gets ".".
  return ".";
}

} // namespace varnel::symbols
