#include "symbols/symbol_rules.hpp"

#include "symbols/symbol_language.hpp"

namespace varnel::symbols {

namespace {

// CMake files never reach tree-sitter (they are read by our own reader), so their row matches
// nothing.
RuleOutcome match_no_rule(const TsNode &, std::string_view) { return no_symbol(); }

// Every C++ node that `match_cpp_rule` does anything with holds one of these when it has no syntax
// error: a comment starts with '/'; a class, struct, namespace or enum only counts with its braced
// body; every production of a function definition has a body, a try block or "= default",
// "= delete" or "= 0"; declarations and type definitions end with ';' or, in a condition, hold an
// initializer ('=' or '{'); an alias declaration has '='; preprocessor definitions start with '#';
// a linkage specification ends with a declaration, a definition or a braced list.
// scripts/check-subtree-triggers proves this from the grammar's rules.
constexpr std::string_view cpp_subtree_triggers = "/{=#;";

} // namespace

RuleTable<TsNode> tree_sitter_rule_table(SymbolLanguage language) {
  switch (language) {
  case SymbolLanguage::Rust:
    return {scope_separator(language), match_rust_rule, {}, rust_kind_class};
  case SymbolLanguage::Python:
    return {scope_separator(language), match_python_rule, {}, python_kind_class};
  case SymbolLanguage::Cpp:
    return {scope_separator(language), match_cpp_rule, cpp_subtree_triggers, cpp_kind_class};
  case SymbolLanguage::JavaScript:
  case SymbolLanguage::TypeScript:
  case SymbolLanguage::Tsx:
    return {scope_separator(language), match_javascript_rule, {}, javascript_kind_class};
  case SymbolLanguage::Bash:
    return {scope_separator(language), match_bash_rule, {}, bash_kind_class};
  case SymbolLanguage::PowerShell:
    return {scope_separator(language), match_powershell_rule, {}, powershell_kind_class};
  case SymbolLanguage::Yaml:
    return {scope_separator(language), match_yaml_rule, {}, yaml_kind_class};
  case SymbolLanguage::CMake:
    return {scope_separator(language), match_no_rule};
  }
  return {scope_separator(language), match_no_rule};
}

} // namespace varnel::symbols
