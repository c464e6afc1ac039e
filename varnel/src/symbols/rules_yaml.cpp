/*
 * Indexes YAML by its block mapping pairs. Each pair with a key becomes a scoped container named
 * by that key, so nested keys are qualified by the keys above them. Comments mark their lines, and
 * every other node gives nothing.
 */
#include <cstdint>
#include <string_view>

#include "symbols/node_ops.hpp"
#include "symbols/symbol_rules.hpp"

namespace varnel::symbols {

namespace {

// The node kinds the rules tell apart; every other kind is `Other`.
enum class YamlKind : std::uint8_t {
  Other,
  MappingPair,
  Comment,
};

constexpr KindName<YamlKind> yaml_kinds[] = {
    {"block_mapping_pair", YamlKind::MappingPair},
    {"comment", YamlKind::Comment},
};

} // namespace

std::uint8_t yaml_kind_class(std::string_view kind) { return class_named_by<yaml_kinds>(kind); }

RuleOutcome match_yaml_rule(const TsNode &node, std::string_view text) {
  switch (kind_named_by<yaml_kinds>(node)) {
  case YamlKind::Other:
    return no_symbol();
  case YamlKind::MappingPair: {
    const auto key = child_by_field(node, "key", text);
    // A pair with no "key" field gives no symbol.
    if (!key) {
      return no_symbol();
    }
    return scoped_definition(*key, node_line_span(node), SymbolCategory::Container);
  }
  case YamlKind::Comment:
    return mark_lines(node_line_span(node));
  }
  return no_symbol();
}

} // namespace varnel::symbols
