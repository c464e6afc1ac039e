#pragma once

#include <concepts>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "symbols/symbol_records.hpp"
#include "symbols/symbol_text.hpp"
#include "symbols/syntax_node.hpp"

namespace varnel::symbols {

// A definition's name, borrowed from the file text, with the definition node's own lines.
struct NamedDefinition {
  std::string_view name;
  LineSpan span;
};

// Returns the node's bytes of `text`, borrowed from `text`; the empty text when they are not valid
// UTF-8.
template <SyntaxNode Node> std::string_view node_text(const Node &node, std::string_view text) {
  return checked_utf8_slice(text, node.start_byte(), node.end_byte());
}

// Returns the node's 1-based inclusive lines; a node ending in a line feed ends on the next line.
template <SyntaxNode Node> LineSpan node_line_span(const Node &node) {
  return LineSpan{std::size_t{node.start_row()} + 1, std::size_t{node.end_row()} + 1};
}

// Returns the text of the node's first child under `field`, borrowed from `text`; none when the
// node has no such child.
template <SyntaxNode Node>
std::optional<std::string_view> child_by_field(const Node &node, std::string_view field,
                                               std::string_view text) {
  const std::optional<Node> child = node.child_by_field(field);
  if (!child) {
    return std::nullopt;
  }
  return node_text(*child, text);
}

// Returns the text of the node's "name" child with the node's own lines; none without that child.
template <SyntaxNode Node>
std::optional<NamedDefinition> named_definition(const Node &node, std::string_view text) {
  const std::optional<std::string_view> name = child_by_field(node, "name", text);
  if (!name) {
    return std::nullopt;
  }
  return NamedDefinition{*name, node_line_span(node)};
}

// Returns the first child, in order, whose kind is `kind`; none when there is none. A node type
// that can answer without listing its children says so with a `child_of_kind` member.
template <SyntaxNode Node>
std::optional<Node> child_of_kind(const Node &node, std::string_view kind) {
  if constexpr (requires {
                  { node.child_of_kind(kind) } -> std::same_as<std::optional<Node>>;
                }) {
    return node.child_of_kind(kind);
  } else {
    std::vector<Node> children;
    node.append_children(children);
    for (const Node &child : children) {
      if (child.kind() == kind) {
        return child;
      }
    }
    return std::nullopt;
  }
}

// Returns the text of the first "argument" of the first "argument_list" of the node's first child
// of kind `command_kind`, borrowed from `text`; none when any of the three is missing.
template <SyntaxNode Node>
std::optional<std::string_view> cmake_command_name(const Node &node, std::string_view command_kind,
                                                   std::string_view text) {
  const std::optional<Node> command = child_of_kind(node, command_kind);
  if (!command) {
    return std::nullopt;
  }
  const std::optional<Node> arguments = child_of_kind(*command, "argument_list");
  if (!arguments) {
    return std::nullopt;
  }
  const std::optional<Node> first = child_of_kind(*arguments, "argument");
  if (!first) {
    return std::nullopt;
  }
  return node_text(*first, text);
}

// Tells whether some direct child of the node is a "visibility_modifier".
template <SyntaxNode Node> bool has_visibility_modifier(const Node &node) {
  return child_of_kind(node, "visibility_modifier").has_value();
}

// Tells whether the node stands at file level, looking through statement, declaration, export
// and decorator wrappers; true when the ancestors run out.
template <SyntaxNode Node> bool is_top_level(const Node &node) {
  for (std::optional<Node> ancestor = node.parent(); ancestor; ancestor = ancestor->parent()) {
    const std::string_view kind = ancestor->kind();
    if (kind == "module" || kind == "program" || kind == "source_file" ||
        kind == "translation_unit") {
      return true;
    }
    if (kind != "expression_statement" && kind != "lexical_declaration" &&
        kind != "variable_declaration" && kind != "export_statement" &&
        kind != "decorated_definition") {
      return false;
    }
  }
  return true;
}

// Tells whether the node's parent, or that parent's parent when the parent is an
// "expression_statement", is a "source_file" or "declaration_list".
template <SyntaxNode Node> bool is_item_level(const Node &node) {
  std::optional<Node> parent = node.parent();
  if (parent && parent->kind() == "expression_statement") {
    parent = parent->parent();
  }
  return parent && (parent->kind() == "source_file" || parent->kind() == "declaration_list");
}

// Returns the label of the node: the first line of its text, trimmed, cut to 40 characters.
template <SyntaxNode Node> std::string block_label(const Node &node, std::string_view text) {
  return label_from_text(node_text(node, text));
}

// Returns the lines of the node's parent when the parent's kind is one of `parent_kinds`,
// otherwise the node's own lines.
template <SyntaxNode Node>
LineSpan span_from_parent(const Node &node, std::initializer_list<std::string_view> parent_kinds) {
  const std::optional<Node> parent = node.parent();
  if (parent) {
    for (const std::string_view kind : parent_kinds) {
      if (parent->kind() == kind) {
        return node_line_span(*parent);
      }
    }
  }
  return node_line_span(node);
}

} // namespace varnel::symbols
