#include "symbols/cmake_reader.hpp"
#include "support/ascii.hpp"

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>

namespace varnel::symbols {
namespace {

enum class Construct { Function, Macro, If, Foreach, While, Block };

// Where a flow-control or definition command stands in its block.
enum class Role { Open, Middle, Close };

struct BlockCommand {
  std::string_view name; // lower case; the command name is matched without regard to case
  Role role;
  Construct construct;
  CmakeKind command_kind;
  CmakeKind construct_kind; // only for Role::Open
};

consteval CmakeKind kind_named(std::string_view name) { return CmakeKind::named(name); }

constexpr BlockCommand block_commands[] = {
    {"function", Role::Open, Construct::Function, kind_named("function_command"),
     kind_named("function_def")},
    {"endfunction", Role::Close, Construct::Function, kind_named("endfunction_command"),
     kind_named("")},
    {"macro", Role::Open, Construct::Macro, kind_named("macro_command"), kind_named("macro_def")},
    {"endmacro", Role::Close, Construct::Macro, kind_named("endmacro_command"), kind_named("")},
    {"if", Role::Open, Construct::If, kind_named("if_command"), kind_named("if_condition")},
    {"elseif", Role::Middle, Construct::If, kind_named("elseif_command"), kind_named("")},
    {"else", Role::Middle, Construct::If, kind_named("else_command"), kind_named("")},
    {"endif", Role::Close, Construct::If, kind_named("endif_command"), kind_named("")},
    {"foreach", Role::Open, Construct::Foreach, kind_named("foreach_command"),
     kind_named("foreach_loop")},
    {"endforeach", Role::Close, Construct::Foreach, kind_named("endforeach_command"),
     kind_named("")},
    {"while", Role::Open, Construct::While, kind_named("while_command"), kind_named("while_loop")},
    {"endwhile", Role::Close, Construct::While, kind_named("endwhile_command"), kind_named("")},
    {"block", Role::Open, Construct::Block, kind_named("block_command"), kind_named("block_def")},
    {"endblock", Role::Close, Construct::Block, kind_named("endblock_command"), kind_named("")},
};

enum class Naming { Anonymous, Named };

struct Mark {
  std::uint32_t byte = 0;
  std::uint32_t row = 0;
};

struct Frame {
  Construct construct;
  std::uint32_t node;
  std::uint32_t body = no_cmake_node; // created with the first element of the current branch
};

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r'; }

bool is_identifier_start(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool is_identifier_char(char c) { return is_identifier_start(c) || (c >= '0' && c <= '9'); }

bool equals_ignoring_case(std::string_view text, std::string_view lower) {
  return text.size() == lower.size() &&
         std::equal(text.begin(), text.end(), lower.begin(),
                    [](char a, char b) { return support::ascii_lower(a) == b; });
}

const BlockCommand *find_block_command(std::string_view name) {
  for (const BlockCommand &command : block_commands) {
    if (equals_ignoring_case(name, command.name)) {
      return &command;
    }
  }
  return nullptr;
}

class Reader {
public:
  explicit Reader(std::string_view text) : text_(text) {}

  CmakeTree read() {
    const std::uint32_t root =
        add_node(kind_named("source_file"), Naming::Named, no_cmake_node, here());
    // CMake accepts a UTF-8 byte-order mark in front of the first command.
    if (text_.starts_with("\xEF\xBB\xBF")) {
      advance(3);
    }
    // CMake allows one command per line; a second one on the same line is a parse error.
    bool line_taken = false;
    while (!at_end()) {
      const char c = peek();
      if (c == '\n') {
        advance(1);
        line_taken = false;
      } else if (is_space(c)) {
        advance(1);
      } else if (c == '#') {
        read_comment(container(here()));
      } else if (is_identifier_start(c)) {
        read_command(line_taken);
        line_taken = true;
      } else {
        read_stray_text();
      }
    }
    while (!stack_.empty()) {
      close_construct(stack_.back(), Closing::Unterminated);
      stack_.pop_back();
    }
    finish(root, here());
    return flatten();
  }

private:
  enum class Closing { Complete, Unterminated };

  bool at_end() const { return pos_ >= text_.size(); }
  char peek() const { return text_[pos_]; }
  Mark here() const { return {static_cast<std::uint32_t>(pos_), row_}; }

  void advance(std::size_t count) {
    const std::size_t stop = std::min(text_.size(), pos_ + count);
    row_ += static_cast<std::uint32_t>(std::count(text_.begin() + static_cast<std::ptrdiff_t>(pos_),
                                                  text_.begin() + static_cast<std::ptrdiff_t>(stop),
                                                  '\n'));
    pos_ = stop;
  }

  void advance_to(std::size_t byte) { advance(byte > pos_ ? byte - pos_ : 0); }

  std::uint32_t add_node(CmakeKind kind, Naming naming, std::uint32_t parent, Mark start) {
    const auto id = static_cast<std::uint32_t>(tree_.nodes.size());
    CmakeNode &node = tree_.nodes.emplace_back();
    node.kind = kind;
    node.named = naming == Naming::Named;
    node.parent = parent;
    node.first_child = no_cmake_node;
    node.start_byte = node.end_byte = start.byte;
    node.start_row = node.end_row = start.row;
    if (parent != no_cmake_node) {
      // While the tree grows, a node's `first_child` holds its last child so far; `flatten` lays
      // the children out once all are known.
      CmakeNode &parent_node = tree_.nodes[parent];
      parent_node.first_child = id;
      ++parent_node.child_count;
    }
    return id;
  }

  void finish(std::uint32_t id, Mark end) {
    tree_.nodes[id].end_byte = end.byte;
    tree_.nodes[id].end_row = end.row;
  }

  void finish_at_last_child(std::uint32_t id) {
    const std::uint32_t last = tree_.nodes[id].first_child;
    if (last != no_cmake_node) {
      finish(id, {tree_.nodes[last].end_byte, tree_.nodes[last].end_row});
    }
  }

  // Ancestors of a flagged node are flagged too, so the walk up can stop at the first one.
  void mark_error(std::uint32_t id) {
    while (id != no_cmake_node && !tree_.nodes[id].has_error) {
      tree_.nodes[id].has_error = true;
      id = tree_.nodes[id].parent;
    }
  }

  // Returns the node that takes the next element starting at `start`: the root, or the body of
  // the innermost open block, opened here when the element is its first.
  std::uint32_t container(Mark start) {
    if (stack_.empty()) {
      return 0;
    }
    Frame &frame = stack_.back();
    if (frame.body == no_cmake_node) {
      frame.body = add_node(kind_named("body"), Naming::Named, frame.node, start);
    }
    return frame.body;
  }

  void close_body(Frame &frame) {
    if (frame.body != no_cmake_node) {
      finish_at_last_child(frame.body);
      frame.body = no_cmake_node;
    }
  }

  void close_construct(Frame &frame, Closing closing) {
    close_body(frame);
    finish_at_last_child(frame.node);
    if (closing == Closing::Unterminated) {
      mark_error(frame.node);
    }
  }

  // Returns the stack position of the innermost open block of `construct`, if any.
  std::optional<std::size_t> find_frame(Construct construct) const {
    for (std::size_t i = stack_.size(); i > 0; --i) {
      if (stack_[i - 1].construct == construct) {
        return i - 1;
      }
    }
    return std::nullopt;
  }

  // Blocks opened inside the one being continued or closed lack their end command; they end
  // where their last element ends.
  void close_frames_above(std::size_t index) {
    while (stack_.size() > index + 1) {
      close_construct(stack_.back(), Closing::Unterminated);
      stack_.pop_back();
    }
  }

  void read_command(bool line_taken) {
    const Mark start = here();
    std::size_t name_end = pos_;
    while (name_end < text_.size() && is_identifier_char(text_[name_end])) {
      ++name_end;
    }
    const std::string_view name = text_.substr(pos_, name_end - pos_);
    advance_to(name_end);
    const Mark after_name = here();
    while (!at_end() && (peek() == ' ' || peek() == '\t')) {
      advance(1);
    }
    if (at_end() || peek() != '(') {
      const std::uint32_t stray =
          add_node(kind_named("ERROR"), Naming::Named, container(start), start);
      finish(stray, after_name);
      mark_error(stray);
      return;
    }

    const BlockCommand *block = find_block_command(name);
    std::uint32_t command = no_cmake_node;
    if (block == nullptr) {
      command = add_node(kind_named("normal_command"), Naming::Named, container(start), start);
      read_invocation(command, start, after_name);
    } else if (block->role == Role::Open) {
      const std::uint32_t construct =
          add_node(block->construct_kind, Naming::Named, container(start), start);
      command = add_node(block->command_kind, Naming::Named, construct, start);
      read_invocation(command, start, after_name);
      finish_at_last_child(construct);
      stack_.push_back(Frame{block->construct, construct});
    } else if (const std::optional<std::size_t> index = find_frame(block->construct)) {
      close_frames_above(*index);
      Frame &frame = stack_.back();
      close_body(frame);
      command = add_node(block->command_kind, Naming::Named, frame.node, start);
      read_invocation(command, start, after_name);
      if (block->role == Role::Close) {
        close_construct(frame, Closing::Complete);
        stack_.pop_back();
      } else {
        finish_at_last_child(frame.node);
      }
    } else {
      // An else or end command with no block to belong to stays where it stands, flagged.
      command = add_node(block->command_kind, Naming::Named, container(start), start);
      read_invocation(command, start, after_name);
      mark_error(command);
    }
    if (line_taken) {
      mark_error(command);
    }
  }

  // Reads from the command's opening parenthesis to its closing one; arguments may span lines
  // and hold balanced parentheses of their own.
  void read_invocation(std::uint32_t command, Mark name_start, Mark name_end) {
    const std::uint32_t name =
        add_node(kind_named("identifier"), Naming::Named, command, name_start);
    finish(name, name_end);
    read_token(kind_named("("), command);
    std::uint32_t arguments = no_cmake_node;
    std::size_t depth = 0;
    for (;;) {
      while (!at_end() && (is_space(peek()) || peek() == '\n')) {
        advance(1);
      }
      if (at_end()) {
        mark_error(command);
        break;
      }
      const char c = peek();
      if (c == ')' && depth == 0) {
        read_token(kind_named(")"), command);
        break;
      }
      if (arguments == no_cmake_node) {
        arguments = add_node(kind_named("argument_list"), Naming::Named, command, here());
      }
      if (c == '(') {
        read_token(kind_named("("), arguments);
        ++depth;
      } else if (c == ')') {
        read_token(kind_named(")"), arguments);
        --depth;
      } else if (c == '#') {
        read_comment(arguments);
      } else {
        read_argument(arguments);
      }
      finish_at_last_child(arguments);
    }
    finish_at_last_child(command);
  }

  void read_token(CmakeKind kind, std::uint32_t parent) {
    const std::uint32_t token = add_node(kind, Naming::Anonymous, parent, here());
    advance(1);
    finish(token, here());
  }

  // Returns the number of '=' of a bracket opening "[", "="..., "[" at `at`, if one stands there.
  std::optional<std::size_t> bracket_level(std::size_t at) const {
    if (at >= text_.size() || text_[at] != '[') {
      return std::nullopt;
    }
    std::size_t i = at + 1;
    while (i < text_.size() && text_[i] == '=') {
      ++i;
    }
    if (i < text_.size() && text_[i] == '[') {
      return i - at - 1;
    }
    return std::nullopt;
  }

  // Moves past the bracket that opens at the cursor and its content; false when it never closes.
  bool skip_bracket(std::size_t level) {
    std::string close = "]";
    close.append(level, '=');
    close.push_back(']');
    const std::size_t found = text_.find(close, pos_ + level + 2);
    if (found == std::string_view::npos) {
      advance_to(text_.size());
      return false;
    }
    advance_to(found + close.size());
    return true;
  }

  // Moves past a quoted text whose opening quote is already behind the cursor; false when it
  // never closes.
  bool skip_quoted_rest() {
    while (!at_end()) {
      const std::size_t stop = text_.find_first_of("\\\"", pos_);
      if (stop == std::string_view::npos) {
        break;
      }
      advance_to(stop);
      if (peek() == '"') {
        advance(1);
        return true;
      }
      advance(2); // an escape, or a backslash that continues the text on the next line
    }
    advance_to(text_.size());
    return false;
  }

  void read_comment(std::uint32_t parent) {
    const Mark start = here();
    if (const std::optional<std::size_t> level = bracket_level(pos_ + 1)) {
      const std::uint32_t comment =
          add_node(kind_named("bracket_comment"), Naming::Named, parent, start);
      advance(1);
      const bool closed = skip_bracket(*level);
      finish(comment, here());
      if (!closed) {
        mark_error(comment);
      }
      return;
    }
    std::size_t end = text_.find('\n', pos_);
    if (end == std::string_view::npos) {
      end = text_.size();
    } else if (text_[end - 1] == '\r') {
      --end;
    }
    const std::uint32_t comment =
        add_node(kind_named("line_comment"), Naming::Named, parent, start);
    advance_to(end);
    finish(comment, here());
  }

  void read_argument(std::uint32_t parent) {
    const std::uint32_t argument = add_node(kind_named("argument"), Naming::Named, parent, here());
    bool closed = true;
    if (peek() == '"') {
      advance(1);
      closed = skip_quoted_rest();
    } else if (const std::optional<std::size_t> level = bracket_level(pos_)) {
      closed = skip_bracket(*level);
    } else {
      while (closed && !at_end()) {
        const char c = peek();
        if (is_space(c) || c == '\n' || c == '(' || c == ')' || c == '#') {
          break;
        }
        if (c == '\\') {
          advance(2);
        } else if (c == '"') {
          // A quoted part inside an unquoted argument (-DX="a b") belongs to that argument.
          advance(1);
          closed = skip_quoted_rest();
        } else {
          advance(1);
        }
      }
    }
    finish(argument, here());
    if (!closed) {
      mark_error(argument);
    }
  }

  // Text outside any command that CMake would reject: flagged up to the next blank or comment.
  void read_stray_text() {
    const Mark start = here();
    while (!at_end() && !is_space(peek()) && peek() != '\n' && peek() != '#') {
      advance(1);
    }
    const std::uint32_t stray =
        add_node(kind_named("ERROR"), Naming::Named, container(start), start);
    finish(stray, here());
    mark_error(stray);
  }

  CmakeTree flatten() {
    std::uint32_t next_slot = 0;
    for (CmakeNode &node : tree_.nodes) {
      node.first_child = next_slot;
      next_slot += node.child_count;
      node.child_count = 0;
    }
    tree_.child_ids.resize(next_slot);
    // Ids grow in source order, so each parent's children arrive in order.
    for (std::uint32_t id = 1; id < tree_.nodes.size(); ++id) {
      CmakeNode &parent = tree_.nodes[tree_.nodes[id].parent];
      tree_.child_ids[parent.first_child + parent.child_count] = id;
      ++parent.child_count;
    }
    return std::move(tree_);
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  std::uint32_t row_ = 0;
  CmakeTree tree_;
  std::vector<Frame> stack_;
};

} // namespace

CmakeTree read_cmake(std::string_view text) { return Reader(text).read(); }

std::span<const std::uint32_t> cmake_children(const CmakeTree &tree, std::size_t id) {
  const CmakeNode &node = tree.nodes[id];
  return std::span<const std::uint32_t>(tree.child_ids).subspan(node.first_child, node.child_count);
}

std::ostream &operator<<(std::ostream &out, CmakeKind kind) { return out << kind.name(); }

} // namespace varnel::symbols
