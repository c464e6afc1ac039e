#include "symbols/symbol_test_helpers.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "symbols/symbol_index.hpp"

namespace varnel::symbols {

void PrintTo(const Symbol &symbol, std::ostream *out) {
  static constexpr const char *category_names[] = {"Callable", "Container", "Declaration",
                                                   "Statement"};
  *out << "{\"" << symbol.name << "\", " << symbol.start_line << "-" << symbol.end_line << ", "
       << (symbol.is_scope ? "scope" : "plain") << ", "
       << category_names[static_cast<int>(symbol.category)] << "}";
}

namespace testing_support {

Symbol scope(std::string_view name, std::size_t start, std::size_t end, SymbolCategory category) {
  return Symbol{std::string(name), start, end, true, category};
}

Symbol plain(std::string_view name, std::size_t start, std::size_t end, SymbolCategory category) {
  return Symbol{std::string(name), start, end, false, category};
}

void expect_snippets(SymbolLanguage language, const std::vector<SnippetCase> &cases) {
  for (const SnippetCase &c : cases) {
    SCOPED_TRACE(std::string(c.label));
    const std::optional<SymbolIndex> index = build_symbol_index(c.source, language);
    ASSERT_TRUE(index.has_value());
    EXPECT_EQ(index->symbols, c.symbols);
    EXPECT_EQ(index->marked_lines, c.marked_lines);
  }
}

} // namespace testing_support
} // namespace varnel::symbols
