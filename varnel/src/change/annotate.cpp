/*
 * Fills in the enclosing symbol of each context tag by reading each context file below the root,
 * building a syntactic symbol index from its text, and asking that index which definition
 * surrounds each tag's line.
 */
#include "change/annotate.hpp"

#include <optional>
#include <string>

#include "filetype/file_type.hpp"
#include "support/shown_path.hpp"
#include "symbols/symbol_index.hpp"

namespace varnel::change {

using filetype::symbol_language_for_path;
using filetype::SymbolLanguage;
using symbols::build_symbol_index;
using symbols::SymbolIndex;

void annotate_enclosing_symbols(change::ChangeCompile &contract,
                                const std::filesystem::path &root) {
  // The buffer and the shown-name cache are shared by every file in the loop.
  std::string buffer;
  support::ShownNameCache names;
  for (change::ContextFile &file : contract.context_files) {
    const std::optional<SymbolLanguage> language = symbol_language_for_path(file.path);
    if (!language) {
      continue;
    }
    const auto text = support::read_shown_text_file(root, file.path, names, buffer);
    if (!text) {
      continue;
    }
    const std::optional<SymbolIndex> index = build_symbol_index(*text, *language);
    if (!index) {
      continue;
    }
    // This is set only after indexing succeeds, so a skipped file keeps an absent resolution and
    // tags without symbols.
    file.resolution = "syntactic";
    for (change::ContextTag &tag : file.tags) {
      tag.enclosing_symbol = index->enclosing_symbol(tag.line);
    }
  }
}

} // namespace varnel::change
