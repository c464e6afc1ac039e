/*
 * Turns Rust tree-sitter nodes into symbols. Functions and impl blocks are scoped definitions, so
 * what they hold is qualified by their name. Structs, enums, unions, traits, modules, macro
 * definitions and const, static and type items are plain named symbols. Public `use` declarations,
 * item-level macro invocations and foreign modules are labelled by their first line. Comments and
 * attributes only mark their lines. `rust_kind_class` gives the walk the same sorting by kind
 * name.
 */
#include <cstdint>
#include <string>
#include <string_view>

#include "symbols/node_ops.hpp"
#include "symbols/symbol_rules.hpp"

namespace varnel::symbols {

namespace {

// The node kinds the rules tell apart; every other kind is `Other`.
enum class RustKind : std::uint8_t {
  Other,
  Function,
  Impl,
  // A struct, enum, union, trait or module.
  Container,
  MacroDefinition,
  // A const, static or type item.
  Declaration,
  Use,
  MacroInvocation,
  ForeignModule,
  // A comment or an attribute, whose lines are marked.
  Marked,
};

// Attributes are grouped with comments, so their lines are marked rather than forming symbols of
// their own.
constexpr KindName<RustKind> rust_kinds[] = {
    {"function_item", RustKind::Function},
    {"impl_item", RustKind::Impl},
    {"struct_item", RustKind::Container},
    {"enum_item", RustKind::Container},
    {"union_item", RustKind::Container},
    {"trait_item", RustKind::Container},
    {"mod_item", RustKind::Container},
    {"macro_definition", RustKind::MacroDefinition},
    {"const_item", RustKind::Declaration},
    {"static_item", RustKind::Declaration},
    {"type_item", RustKind::Declaration},
    {"use_declaration", RustKind::Use},
    {"macro_invocation", RustKind::MacroInvocation},
    {"foreign_mod_item", RustKind::ForeignModule},
    {"line_comment", RustKind::Marked},
    {"block_comment", RustKind::Marked},
    {"attribute_item", RustKind::Marked},
    {"inner_attribute_item", RustKind::Marked},
};

RuleOutcome named_plain_symbol(const TsNode &node, std::string_view text, SymbolCategory category) {
  const auto definition = named_definition(node, text);
  if (!definition) {
    return no_symbol();
  }
  return plain_symbol(definition->name, definition->span, category);
}

// An impl block is named after its type and qualifies its functions by the type alone, so that
// methods read Type::method whatever trait the block implements.
RuleOutcome impl_block(const TsNode &node, std::string_view text) {
  const auto type = child_by_field(node, "type", text);
  if (!type) {
    return no_symbol();
  }
  RuleOutcome outcome = scoped_definition(*type, node_line_span(node), SymbolCategory::Container);
  // Only the block's own name gets the "impl " prefix; the scope handed to its functions stays the
  // bare type. For `impl Display for Point` the block reads `impl Point`, and its methods are
  // qualified by `Point`.
  outcome.symbol_name = "impl " + std::string(*type);
  return outcome;
}

} // namespace

std::uint8_t rust_kind_class(std::string_view kind) { return class_named_by<rust_kinds>(kind); }

RuleOutcome match_rust_rule(const TsNode &node, std::string_view text) {
  switch (kind_named_by<rust_kinds>(node)) {
  case RustKind::Other:
    return no_symbol();
  case RustKind::Function: {
    const auto definition = named_definition(node, text);
    if (!definition) {
      return no_symbol();
    }
    return scoped_definition(definition->name, definition->span, SymbolCategory::Callable);
  }
  case RustKind::Impl:
    return impl_block(node, text);
  case RustKind::Container:
    return named_plain_symbol(node, text, SymbolCategory::Container);
  case RustKind::MacroDefinition:
    return named_plain_symbol(node, text, SymbolCategory::Callable);
  case RustKind::Declaration:
    return named_plain_symbol(node, text, SymbolCategory::Declaration);
  case RustKind::Use:
    // Only a `use` with a visibility modifier, such as `pub use`, is kept. A private import gives
    // nothing.
    if (!has_visibility_modifier(node)) {
      return no_symbol();
    }
    return plain_symbol(block_label(node, text), node_line_span(node), SymbolCategory::Declaration);
  case RustKind::MacroInvocation:
    // Macro invocations are labelled only where `is_item_level` holds, so calls inside function
    // bodies add nothing.
    if (!is_item_level(node)) {
      return no_symbol();
    }
    return plain_symbol(block_label(node, text), node_line_span(node), SymbolCategory::Statement);
  case RustKind::ForeignModule:
    return plain_symbol(block_label(node, text), node_line_span(node), SymbolCategory::Container);
  case RustKind::Marked:
    return mark_lines(node_line_span(node));
  }
  return no_symbol();
}

} // namespace varnel::symbols
