/*
 * Gives each tag of a context file the enclosing symbol at its line, marking that file's
 * resolution "syntactic"; a file whose path maps to no symbol language, whose text cannot be read
 * or whose index cannot be built keeps its resolution and tags unchanged.
 */
#include "symbols/annotate.hpp"

#include <optional>
#include <string>

#include "support/file_text.hpp"
#include "symbols/symbol_index.hpp"
#include "symbols/symbol_language.hpp"

namespace varnel::symbols {

void annotate_enclosing_symbols(change::ChangeCompile &contract,
                                const std::filesystem::path &root) {
  // One buffer is passed to every file read in the loop.
  std::string buffer;
  for (change::ContextFile &file : contract.context_files) {
    const std::optional<SymbolLanguage> language = symbol_language_for_path(file.path);
    if (!language) {
      continue;
    }
    const auto text = support::read_text_file(root / file.path, buffer);
    if (!text) {
      continue;
    }
    const std::optional<SymbolIndex> index = build_symbol_index(*text, *language);
    if (!index) {
      continue;
    }
    file.resolution = "syntactic";
    for (change::ContextTag &tag : file.tags) {
      tag.enclosing_symbol = index->enclosing_symbol(tag.line);
    }
  }
}

} // namespace varnel::symbols
