// Reads each input as CMake source. The reader never fails, so every input must give a tree whose
// nodes cover the text the way a parser's tree does: each inside its parent, siblings in order,
// and rows that count the line feeds before each position.

#include "fuzz_input.hpp"

#include "symbols/cmake_reader.hpp"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

namespace {

using namespace varnel::symbols;
using varnel::fuzz::require;

void check_tree(const CmakeTree &tree, std::string_view text) {
  require(!tree.nodes.empty(), "the tree has a root");
  const CmakeNode &root = tree.nodes.front();
  require(root.kind == "source_file", "the root is a source file");
  require(root.parent == no_cmake_node, "the root has no parent");
  require(root.start_byte == 0 && root.end_byte == text.size(), "the root spans the text");

  // rows_before[b] is the number of line feeds in the first b bytes.
  std::vector<std::size_t> rows_before(text.size() + 1, 0);
  for (std::size_t b = 0; b < text.size(); ++b) {
    rows_before[b + 1] = rows_before[b] + (text[b] == '\n' ? 1 : 0);
  }
  std::vector<std::size_t> times_a_child(tree.nodes.size(), 0);
  for (std::size_t id = 0; id < tree.nodes.size(); ++id) {
    const CmakeNode &node = tree.nodes[id];
    require(node.start_byte <= node.end_byte && node.end_byte <= text.size(),
            "nodes lie within the text");
    require(node.start_row == rows_before[node.start_byte], "a node's start row is its line");
    require(node.end_row == rows_before[node.end_byte], "a node's end row is its line");
    require(!node.kind.name().empty(), "nodes have a kind");
    require(node.first_child <= tree.child_ids.size() &&
                node.child_count <= tree.child_ids.size() - node.first_child,
            "a node's children are within the child list");
    std::size_t previous_end = node.start_byte;
    bool child_error = false;
    for (const std::size_t child_id : cmake_children(tree, id)) {
      require(child_id != 0 && child_id < tree.nodes.size(),
              "children are nodes other than the root");
      const CmakeNode &child = tree.nodes[child_id];
      require(child.parent == id, "a child names its parent");
      require(previous_end <= child.start_byte && child.end_byte <= node.end_byte,
              "children lie in order inside their parent");
      previous_end = child.end_byte;
      child_error = child_error || child.has_error;
      ++times_a_child[child_id];
    }
    require(!child_error || node.has_error, "an error below a node marks the node");
  }
  for (std::size_t id = 1; id < tree.nodes.size(); ++id) {
    require(times_a_child[id] == 1, "every node but the root is the child of one node");
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string_view text = varnel::fuzz::input_text(data, size);
  check_tree(read_cmake(text), text);
  return 0;
}
