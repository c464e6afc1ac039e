#include "symbols/symbol_rules.hpp"

#include "symbols/symbol_language.hpp"

namespace varnel::symbols {

namespace {

// CMake files never reach tree-sitter (they are read by our own reader), so their row matches
// nothing.
RuleOutcome match_no_rule(const TsNode &, std::string_view) { return no_symbol(); }

} // namespace

RuleTable<TsNode> tree_sitter_rule_table(SymbolLanguage language) {
  switch (language) {
  case SymbolLanguage::Rust:
    return {scope_separator(language), match_rust_rule};
  case SymbolLanguage::Python:
    return {scope_separator(language), match_python_rule};
  case SymbolLanguage::Cpp:
    return {scope_separator(language), match_cpp_rule};
  case SymbolLanguage::JavaScript:
  case SymbolLanguage::TypeScript:
  case SymbolLanguage::Tsx:
    return {scope_separator(language), match_javascript_rule};
  case SymbolLanguage::Bash:
    return {scope_separator(language), match_bash_rule};
  case SymbolLanguage::PowerShell:
    return {scope_separator(language), match_powershell_rule};
  case SymbolLanguage::Yaml:
    return {scope_separator(language), match_yaml_rule};
  case SymbolLanguage::CMake:
    return {scope_separator(language), match_no_rule};
  }
  return {scope_separator(language), match_no_rule};
}

} // namespace varnel::symbols
