#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "symbols/node_ops.hpp"
#include "symbols/symbol_rules.hpp"

namespace varnel::symbols {

namespace {

// The node kinds the rules tell apart; every other kind is `Other`.
enum class CppKind : std::uint8_t {
  Other,
  FunctionDefinition,
  // A class, struct or namespace.
  ClassLike,
  Enum,
  // A declaration or type definition, labelled by its first line.
  Declaration,
  // An alias declaration or preprocessor definition, named by its "name" child.
  NamedDeclaration,
  LinkageSpecification,
  Comment,
};

constexpr KindName<CppKind> cpp_kinds[] = {
    {"function_definition", CppKind::FunctionDefinition},
    {"class_specifier", CppKind::ClassLike},
    {"struct_specifier", CppKind::ClassLike},
    {"namespace_definition", CppKind::ClassLike},
    {"enum_specifier", CppKind::Enum},
    {"declaration", CppKind::Declaration},
    {"type_definition", CppKind::Declaration},
    {"alias_declaration", CppKind::NamedDeclaration},
    {"preproc_def", CppKind::NamedDeclaration},
    {"preproc_function_def", CppKind::NamedDeclaration},
    {"linkage_specification", CppKind::LinkageSpecification},
    {"comment", CppKind::Comment},
};

// The grammar gives a reference declarator no "declarator" field, unlike the pointer and function
// declarators; its one named child besides comments is the declarator it wraps.
std::optional<TsNode> inner_declarator(const TsNode &declarator) {
  std::optional<TsNode> inner = declarator.child_by_field("declarator");
  if (inner || declarator.kind() != "reference_declarator") {
    return inner;
  }
  std::vector<TsNode> children;
  declarator.append_children(children);
  for (const TsNode &child : children) {
    if (child.is_named() && child.kind() != "comment") {
      return child;
    }
  }
  return std::nullopt;
}

// Follows the declarator chain of a definition down to the name it declares; qualified names,
// operators and destructors come out whole.
std::optional<std::string_view> cpp_declarator_name(const TsNode &node, std::string_view text) {
  std::optional<TsNode> declarator = node.child_by_field("declarator");
  while (declarator) {
    const std::string_view kind = declarator->kind();
    if (kind == "pointer_declarator" || kind == "reference_declarator" ||
        kind == "function_declarator") {
      declarator = inner_declarator(*declarator);
      continue;
    }
    if (kind == "identifier" || kind == "field_identifier" || kind == "qualified_identifier" ||
        kind == "operator_name" || kind == "destructor_name") {
      return node_text(*declarator, text);
    }
    return std::nullopt;
  }
  return std::nullopt;
}

LineSpan template_span(const TsNode &node) {
  return span_from_parent(node, {"template_declaration"});
}

RuleOutcome class_like(const TsNode &node, std::string_view text) {
  if (!node.child_by_field("body")) {
    return no_symbol();
  }
  const auto name = child_by_field(node, "name", text);
  if (!name) {
    // An anonymous struct or namespace has no name to qualify anything with.
    return plain_symbol(block_label(node, text), node_line_span(node), SymbolCategory::Container);
  }
  return scoped_definition(*name, template_span(node), SymbolCategory::Container);
}

} // namespace

std::uint8_t cpp_kind_class(std::string_view kind) { return class_named_by<cpp_kinds>(kind); }

RuleOutcome match_cpp_rule(const TsNode &node, std::string_view text) {
  switch (kind_named_by<cpp_kinds>(node)) {
  case CppKind::Other:
    return no_symbol();
  case CppKind::FunctionDefinition: {
    const auto name = cpp_declarator_name(node, text);
    if (!name) {
      return no_symbol();
    }
    return scoped_definition(*name, template_span(node), SymbolCategory::Callable);
  }
  case CppKind::ClassLike:
    return class_like(node, text);
  case CppKind::Enum: {
    if (!node.child_by_field("body")) {
      return no_symbol();
    }
    const auto definition = named_definition(node, text);
    if (!definition) {
      return no_symbol();
    }
    return plain_symbol(definition->name, definition->span, SymbolCategory::Container);
  }
  case CppKind::Declaration:
    if (node.has_ancestor_of_kind("compound_statement")) {
      return no_symbol();
    }
    return plain_symbol(block_label(node, text), node_line_span(node), SymbolCategory::Declaration);
  case CppKind::NamedDeclaration: {
    const auto definition = named_definition(node, text);
    if (!definition) {
      return no_symbol();
    }
    return plain_symbol(definition->name, definition->span, SymbolCategory::Declaration);
  }
  case CppKind::LinkageSpecification:
    return plain_symbol(block_label(node, text), node_line_span(node), SymbolCategory::Container);
  case CppKind::Comment:
    return mark_lines(node_line_span(node));
  }
  return no_symbol();
}

} // namespace varnel::symbols
