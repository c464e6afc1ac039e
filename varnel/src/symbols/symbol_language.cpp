#include "symbols/symbol_language.hpp"
#include "support/ascii.hpp"

#include <array>
#include <string>
#include <utility>

namespace varnel::symbols {

namespace {

struct ExtensionRow {
  std::string_view extension;
  SymbolLanguage language;
};

constexpr std::array<ExtensionRow, 28> extension_table{{
    {"rs", SymbolLanguage::Rust},         {"py", SymbolLanguage::Python},
    {"c", SymbolLanguage::Cpp},           {"cc", SymbolLanguage::Cpp},
    {"cpp", SymbolLanguage::Cpp},         {"cxx", SymbolLanguage::Cpp},
    {"c++", SymbolLanguage::Cpp},         {"h", SymbolLanguage::Cpp},
    {"hh", SymbolLanguage::Cpp},          {"hpp", SymbolLanguage::Cpp},
    {"hxx", SymbolLanguage::Cpp},         {"h++", SymbolLanguage::Cpp},
    {"js", SymbolLanguage::JavaScript},   {"jsx", SymbolLanguage::JavaScript},
    {"mjs", SymbolLanguage::JavaScript},  {"cjs", SymbolLanguage::JavaScript},
    {"ts", SymbolLanguage::TypeScript},   {"mts", SymbolLanguage::TypeScript},
    {"cts", SymbolLanguage::TypeScript},  {"tsx", SymbolLanguage::Tsx},
    {"sh", SymbolLanguage::Bash},         {"bash", SymbolLanguage::Bash},
    {"ps1", SymbolLanguage::PowerShell},  {"psm1", SymbolLanguage::PowerShell},
    {"psd1", SymbolLanguage::PowerShell}, {"yml", SymbolLanguage::Yaml},
    {"yaml", SymbolLanguage::Yaml},       {"cmake", SymbolLanguage::CMake},
}};

std::string_view final_component(std::string_view path) {
  const auto slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

} // namespace

std::optional<SymbolLanguage> symbol_language_for_path(std::string_view path) {
  if (final_component(path) == "CMakeLists.txt") {
    return SymbolLanguage::CMake;
  }
  const std::string lowered = support::ascii_lower(final_component(path));
  const auto dot = lowered.rfind('.');
  // A leading dot names a hidden file (.bashrc), not an extension.
  if (dot == std::string::npos || dot == 0) {
    return std::nullopt;
  }
  const std::string_view extension = std::string_view(lowered).substr(dot + 1);
  if (extension.empty()) {
    return std::nullopt;
  }
  for (const auto &row : extension_table) {
    if (row.extension == extension) {
      return row.language;
    }
  }
  return std::nullopt;
}

std::string_view scope_separator(SymbolLanguage language) {
  switch (language) {
  case SymbolLanguage::Rust:
  case SymbolLanguage::Cpp:
    return "::";
  case SymbolLanguage::Python:
  case SymbolLanguage::JavaScript:
  case SymbolLanguage::TypeScript:
  case SymbolLanguage::Tsx:
  case SymbolLanguage::Bash:
  case SymbolLanguage::PowerShell:
  case SymbolLanguage::Yaml:
  case SymbolLanguage::CMake:
    return ".";
  }
  return ".";
}

} // namespace varnel::symbols
