#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "symbols/symbol_records.hpp"
#include "symbols/symbol_walk.hpp"
#include "symbols/ts_node.hpp"

namespace varnel::symbols {

// One node kind a language's rules tell apart, by its grammar name.
template <typename Kind> struct KindName {
  std::string_view name;
  Kind kind;
};

// Returns the class that `Names` (a table of `KindName`, over an enumeration whose zero value is
// `Other`) gives `kind`; 0 for a kind the table does not list.
template <const auto &Names> std::uint8_t class_named_by(std::string_view kind) {
  for (const auto &entry : Names) {
    if (entry.name == kind) {
      return static_cast<std::uint8_t>(entry.kind);
    }
  }
  return 0;
}

// Returns the kind that `Names` gives the kind of `node`. The walk's path keeps each node type's
// class, so that a matcher pays one look-up per node instead of comparing the node's kind name
// with every name in the table.
template <const auto &Names> auto kind_named_by(const TsNode &node) {
  using Kind = decltype(Names[0].kind);
  return static_cast<Kind>(node.kind_class(class_named_by<Names>));
}

// One rule matcher per language table, each in its own rules_<language>.cpp. Each returns what
// its table does with `node` (borrowing nothing: the outcome owns its texts) and never fails.
// Next to each, the classes its table gives node kinds, 0 for every kind it does nothing with.
// A language is wired in by one line in rule_tables.cpp.
RuleOutcome match_rust_rule(const TsNode &node, std::string_view text);
std::uint8_t rust_kind_class(std::string_view kind);
RuleOutcome match_python_rule(const TsNode &node, std::string_view text);
std::uint8_t python_kind_class(std::string_view kind);
// C and C++ files share this table.
RuleOutcome match_cpp_rule(const TsNode &node, std::string_view text);
std::uint8_t cpp_kind_class(std::string_view kind);
// JavaScript, TypeScript and TSX share this table.
RuleOutcome match_javascript_rule(const TsNode &node, std::string_view text);
std::uint8_t javascript_kind_class(std::string_view kind);
RuleOutcome match_bash_rule(const TsNode &node, std::string_view text);
std::uint8_t bash_kind_class(std::string_view kind);
RuleOutcome match_powershell_rule(const TsNode &node, std::string_view text);
std::uint8_t powershell_kind_class(std::string_view kind);
RuleOutcome match_yaml_rule(const TsNode &node, std::string_view text);
std::uint8_t yaml_kind_class(std::string_view kind);

// Builds the index of a CMake text with our own CMake reader (there is no tree-sitter grammar
// for it), through `index_syntax_tree` over the reader's nodes, adding its work to `work`; none
// only for a text too long for 32-bit offsets, since the reader gives a tree for any other text.
std::optional<SymbolIndex> build_cmake_symbol_index(std::string_view text, SymbolIndexWork &work);

// Returns the rule table of a language read through tree-sitter; CMake, which is not, gets a table
// that matches nothing.
RuleTable<TsNode> tree_sitter_rule_table(SymbolLanguage language);

} // namespace varnel::symbols
