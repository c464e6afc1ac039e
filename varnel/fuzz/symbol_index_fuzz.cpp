// Builds the symbol index of each input as the text of a source file; the first byte picks the
// language. The index must describe the text it came from, the enclosing-symbol lookup must
// answer for every line a tag can sit on, and the walk that leaves out subtrees that cannot hold
// a symbol must give the same index as one that visits every node.

#include "fuzz_input.hpp"

#include "support/utf8.hpp"
#include "symbols/symbols.hpp"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <optional>

namespace {

using namespace varnel::symbols;
using varnel::fuzz::require;

constexpr SymbolLanguage languages[] = {SymbolLanguage::Rust,       SymbolLanguage::Python,
                                        SymbolLanguage::Cpp,        SymbolLanguage::JavaScript,
                                        SymbolLanguage::TypeScript, SymbolLanguage::Tsx,
                                        SymbolLanguage::Bash,       SymbolLanguage::PowerShell,
                                        SymbolLanguage::Yaml,       SymbolLanguage::CMake};

// Counts lines as the index does: a last line without a line feed counts, a final line feed
// starts no further line.
std::size_t line_count(std::string_view text) {
  const auto feeds = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
  return feeds + (text.empty() || text.back() == '\n' ? 0 : 1);
}

void check_index(const SymbolIndex &index, std::string_view text) {
  const std::size_t lines = line_count(text);
  // A definition that ends with its line feed ends on the line after it.
  const std::size_t last_span_line = lines + 1;
  require(index.line_count == lines, "the index counts the text's lines");
  for (const Symbol &symbol : index.symbols) {
    require(1 <= symbol.start_line, "symbols start on a line of the text");
    require(symbol.start_line <= symbol.end_line, "symbols end where or after they start");
    require(symbol.end_line <= last_span_line, "symbols end within the text");
    require(varnel::support::is_valid_utf8(symbol.name), "symbol names are UTF-8");
    require(symbol.qualifier == no_entry || symbol.qualifier < index.scopes.size(),
            "a symbol's qualifier is one of the index's scopes");
  }
  for (std::size_t scope = 0; scope < index.scopes.size(); ++scope) {
    // Parents are pushed before their children, so a parent's position is always smaller; that
    // is also what keeps a qualified name from looping.
    const std::size_t parent = index.scopes[scope].parent;
    require(parent == no_entry || parent < scope, "a scope's parent comes before it");
  }
  for (std::size_t line = 0; line <= last_span_line + 1; ++line) {
    if (index.is_marked_line(line)) {
      require(1 <= line && line <= last_span_line, "marked lines lie within the text");
    }
    if (index.is_blank_line(line)) {
      require(1 <= line && line <= lines, "blank lines are lines of the text");
    }
  }
  if (index.first_code_line) {
    const std::size_t first = *index.first_code_line;
    require(1 <= first && first <= lines, "the first code line is a line of the text");
    require(!index.is_blank_line(first) && !index.is_marked_line(first),
            "the first code line is neither blank nor marked");
  }
  for (std::size_t line = 1; line <= lines + 1; ++line) {
    const std::optional<std::size_t> enclosing = index.enclosing_scope(line);
    require(!enclosing || (*enclosing < index.symbols.size() && index.symbols[*enclosing].is_scope),
            "the enclosing symbol is one of the index's scopes");
    const std::optional<std::string> name = index.enclosing_symbol(line);
    require(name.has_value() == enclosing.has_value(), "a named enclosing symbol has a scope");
    require(!name || varnel::support::is_valid_utf8(*name), "qualified names are UTF-8");
  }
}

void check_same_index(const SymbolIndex &index, const SymbolIndex &full) {
  require(index.symbols == full.symbols, "leaving out subtrees keeps the symbols");
  require(index.scopes == full.scopes, "leaving out subtrees keeps the scopes");
  require(index.line_marks == full.line_marks, "leaving out subtrees keeps the line marks");
  require(index.line_count == full.line_count && index.first_code_line == full.first_code_line &&
              index.has_error == full.has_error && index.separator == full.separator,
          "leaving out subtrees keeps the lines and the error flag");
  for (std::size_t line = 0; line <= index.line_count + 2; ++line) {
    require(index.enclosing_scope(line) == full.enclosing_scope(line),
            "leaving out subtrees keeps the lookup");
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const auto input = varnel::fuzz::select_by_first_byte(varnel::fuzz::input_text(data, size),
                                                        std::size(languages));
  if (!input) {
    return 0;
  }
  // Only files that are valid UTF-8 are indexed.
  const std::string text = varnel::support::decode_utf8_lossy(input->rest);
  SymbolIndexWork work;
  const auto index = build_symbol_index(text, languages[input->choice], work);
  if (index) {
    check_index(*index, text);
  }
  // An abandoned parse would be abandoned again, at the same cost.
  if (!work.parse_abandoned) {
    SymbolIndexWork full_work;
    const auto full =
        build_symbol_index_visiting_every_node(text, languages[input->choice], full_work);
    require(index.has_value() == full.has_value(), "leaving out subtrees keeps the index");
    if (index && full) {
      check_same_index(*index, *full);
      require(work.nodes_visited <= full_work.nodes_visited,
              "leaving out subtrees visits no more nodes");
    }
  }
  return 0;
}
