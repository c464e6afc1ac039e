/*
 * Builds the symbol index for CMake text with the project's own reader instead of tree-sitter. The
 * text is read into a CmakeTree and walked through a CmakeCursor. The rule table has only a
 * separator and `match_cmake_rule`, with no kind class or subtree triggers, and the index is
 * finished after the walk. Function and macro definitions become scoped callables named through
 * `cmake_command_name`; other commands are plain statements; comments mark their lines.
 */
#include <cstdint>
#include <memory>

#include "symbols/cmake_node.hpp"
#include "symbols/cmake_reader.hpp"
#include "symbols/node_ops.hpp"
#include "symbols/symbol_language.hpp"
#include "symbols/symbol_rules.hpp"

namespace varnel::symbols {

namespace {

RuleOutcome definition_named_by_command(const CmakeNodeRef &node, std::string_view command_kind,
                                        std::string_view text) {
  const auto name = cmake_command_name(node, command_kind, text);
  if (!name) {
    return no_symbol();
  }
  return scoped_definition(*name, node_line_span(node), SymbolCategory::Callable);
}

RuleOutcome match_cmake_rule(const CmakeNodeRef &node, std::string_view text) {
  const std::string_view kind = node.kind();
  if (kind == "function_def") {
    return definition_named_by_command(node, "function_command", text);
  }
  if (kind == "macro_def") {
    return definition_named_by_command(node, "macro_command", text);
  }
  if (kind == "normal_command") {
    return plain_symbol(block_label(node, text), node_line_span(node), SymbolCategory::Statement);
  }
  if (kind == "line_comment" || kind == "bracket_comment") {
    return mark_lines(node_line_span(node));
  }
  return no_symbol();
}

} // namespace

std::optional<SymbolIndex> build_cmake_symbol_index(std::string_view text, SymbolIndexWork &work) {
  // The reader's nodes report 32-bit offsets, as tree-sitter's do.
  if (text.size() > UINT32_MAX) {
    return std::nullopt;
  }
  const RuleTable<CmakeNodeRef> rules{scope_separator(SymbolLanguage::CMake), match_cmake_rule};
  // The tree lives on the heap and is freed by the reset below, after the walk and before
  // `finish_symbol_index`. The cursor must not be used once that happens.
  auto tree = std::make_unique<const CmakeTree>(read_cmake(text));
  CmakeCursor cursor(*tree);
  SymbolIndex index = walk_syntax_tree(cursor, text, rules, work);
  tree.reset();
  finish_symbol_index(index);
  return index;
}

} // namespace varnel::symbols
