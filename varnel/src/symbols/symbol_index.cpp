#include "symbols/symbol_index.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include <tree_sitter/api.h>

#include "symbols/grammars.hpp"
#include "symbols/symbol_rules.hpp"
#include "symbols/ts_node.hpp"
#include "symbols/ts_walk.hpp"

namespace varnel::symbols {

namespace {

const TSLanguage *tree_sitter_grammar(SymbolLanguage language) {
  switch (language) {
  case SymbolLanguage::Rust:
    return tree_sitter_rust();
  case SymbolLanguage::Python:
    return tree_sitter_python();
  case SymbolLanguage::Cpp:
    return tree_sitter_cpp();
  case SymbolLanguage::JavaScript:
    return tree_sitter_javascript();
  case SymbolLanguage::TypeScript:
    return tree_sitter_typescript();
  case SymbolLanguage::Tsx:
    return tree_sitter_tsx();
  case SymbolLanguage::Bash:
    return tree_sitter_bash();
  case SymbolLanguage::PowerShell:
    return tree_sitter_powershell();
  case SymbolLanguage::Yaml:
    return tree_sitter_yaml();
  case SymbolLanguage::CMake:
    return nullptr;
  }
  return nullptr;
}

struct ParserDeleter {
  void operator()(TSParser *parser) const { ts_parser_delete(parser); }
};
struct TreeDeleter {
  void operator()(TSTree *tree) const { ts_tree_delete(tree); }
};

// tree-sitter reports progress every hundred parse steps. Real files need at most a few dozen
// reports per KiB, deeply nested ones under a hundred, while error recovery on some short hostile
// texts goes on for many minutes; a parse that outruns this allowance, or `most` for a long text,
// is abandoned.
std::uint64_t progress_report_allowance(std::size_t text_size, std::uint64_t most) {
  return std::min<std::uint64_t>(256 + text_size / 4, most);
}

// Counts the parse's progress reports and stops it once they outrun its allowance.
struct ParseBudget {
  std::uint64_t reports_left = 0;
  std::uint64_t reports = 0;
};

bool stop_when_allowance_spent(TSParseState *state) {
  auto &budget = *static_cast<ParseBudget *>(state->payload);
  if (budget.reports_left == 0) {
    return true;
  }
  --budget.reports_left;
  ++budget.reports;
  return false;
}

const char *read_whole_text(void *payload, std::uint32_t byte, TSPoint, std::uint32_t *length) {
  const std::string_view text = *static_cast<const std::string_view *>(payload);
  if (byte >= text.size()) {
    *length = 0;
    return "";
  }
  *length = static_cast<std::uint32_t>(text.size() - byte);
  return text.data() + byte;
}

// Returns the tree of `text`, none when the parser yields none or gives up; `text` must fit
// tree-sitter's 32-bit offsets.
std::unique_ptr<TSTree, TreeDeleter> parse_within_allowance(TSParser *parser, std::string_view text,
                                                            SymbolIndexWork &work,
                                                            std::uint64_t most_progress_reports) {
  TSInput input{};
  input.payload = &text;
  input.read = read_whole_text;
  input.encoding = TSInputEncodingUTF8;
  ParseBudget budget{progress_report_allowance(text.size(), most_progress_reports), 0};
  TSParseOptions options{};
  options.payload = &budget;
  options.progress_callback = stop_when_allowance_spent;
  std::unique_ptr<TSTree, TreeDeleter> tree(
      ts_parser_parse_with_options(parser, nullptr, input, options));
  work.parse_progress_reports += budget.reports;
  // The callback is asked once more after the last report it allowed, and then stops the parse.
  if (!tree && budget.reports_left == 0) {
    work.parse_abandoned = true;
  }
  return tree;
}

// Builds the index as `build_symbol_index` describes; `prune` lets the walk pass by the subtrees
// and node kinds the language's rule table rules out.
std::optional<SymbolIndex> build_index(std::string_view text, SymbolLanguage language,
                                       SymbolIndexWork &work, std::uint64_t most_progress_reports,
                                       bool prune) {
  if (language == SymbolLanguage::CMake) {
    return build_cmake_symbol_index(text, work);
  }
  // tree-sitter offsets are 32-bit; a larger text cannot be parsed faithfully.
  if (text.size() > UINT32_MAX) {
    return std::nullopt;
  }
  const std::unique_ptr<TSParser, ParserDeleter> parser(ts_parser_new());
  const TSLanguage *grammar = tree_sitter_grammar(language);
  if (!parser || grammar == nullptr || !ts_parser_set_language(parser.get(), grammar)) {
    return std::nullopt;
  }
  std::unique_ptr<TSTree, TreeDeleter> tree =
      parse_within_allowance(parser.get(), text, work, most_progress_reports);
  if (!tree) {
    return std::nullopt;
  }
  SymbolIndex index;
  if (prune) {
    index = walk_tree_sitter_tree(ts_tree_root_node(tree.get()), text,
                                  tree_sitter_rule_table(language), work);
  } else {
    // The reference walk matches every node, and keeps to tree-sitter's own cursor, so that
    // comparing the two also checks the walk that reads the runtime's tree.
    RuleTable<TsNode> rules = tree_sitter_rule_table(language);
    TsCursor cursor(ts_tree_root_node(tree.get()));
    index = walk_syntax_tree(cursor, text, rules, work);
    work.ancestor_kind_checks += cursor.ancestor_kind_checks();
  }
  tree.reset();
  finish_symbol_index(index);
  return index;
}

} // namespace

std::optional<SymbolIndex> build_symbol_index(std::string_view text, SymbolLanguage language) {
  SymbolIndexWork work;
  return build_symbol_index(text, language, work);
}

std::optional<SymbolIndex> build_symbol_index(std::string_view text, SymbolLanguage language,
                                              SymbolIndexWork &work) {
  return build_symbol_index(text, language, work, most_parse_progress_reports);
}

std::optional<SymbolIndex> build_symbol_index(std::string_view text, SymbolLanguage language,
                                              SymbolIndexWork &work,
                                              std::uint64_t most_progress_reports) {
  return build_index(text, language, work, most_progress_reports, true);
}

std::optional<SymbolIndex> build_symbol_index_visiting_every_node(std::string_view text,
                                                                  SymbolLanguage language,
                                                                  SymbolIndexWork &work) {
  return build_index(text, language, work, most_parse_progress_reports, false);
}

} // namespace varnel::symbols
