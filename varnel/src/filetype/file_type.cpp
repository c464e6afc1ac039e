#include "filetype/file_type.hpp"

#include <algorithm>

#include "support/ascii.hpp"

namespace varnel::filetype {
namespace {

// How the files of one name or extension are read: the scanner always reads them, the symbol
// index only when a grammar is named.
struct FileType {
  SourceKind kind;
  std::optional<SymbolLanguage> language;
};

struct ExtensionRow {
  std::string_view extension;
  FileType type;
};

struct NameRow {
  std::string_view name;
  FileType type;
};

constexpr FileType rust{SourceKind::Rust, SymbolLanguage::Rust};
constexpr FileType c_or_cpp{SourceKind::CLike, SymbolLanguage::Cpp};
constexpr FileType javascript{SourceKind::JsTs, SymbolLanguage::JavaScript};
constexpr FileType typescript{SourceKind::JsTs, SymbolLanguage::TypeScript};
constexpr FileType tsx{SourceKind::JsTs, SymbolLanguage::Tsx};
constexpr FileType python{SourceKind::Python, SymbolLanguage::Python};
constexpr FileType markdown{SourceKind::Markdown, std::nullopt};
constexpr FileType cmake{SourceKind::CMake, SymbolLanguage::CMake};
constexpr FileType yaml{SourceKind::Yaml, SymbolLanguage::Yaml};
constexpr FileType bash{SourceKind::Shell, SymbolLanguage::Bash};
constexpr FileType powershell{SourceKind::Shell, SymbolLanguage::PowerShell};
constexpr FileType tla{SourceKind::Tla, std::nullopt};

constexpr std::array<ExtensionRow, 31> builtin_extensions{{
    {"rs", rust},         {"c", c_or_cpp},        {"cc", c_or_cpp},    {"cpp", c_or_cpp},
    {"cxx", c_or_cpp},    {"c++", c_or_cpp},      {"h", c_or_cpp},     {"hh", c_or_cpp},
    {"hpp", c_or_cpp},    {"hxx", c_or_cpp},      {"h++", c_or_cpp},   {"js", javascript},
    {"jsx", javascript},  {"mjs", javascript},    {"cjs", javascript}, {"ts", typescript},
    {"mts", typescript},  {"cts", typescript},    {"tsx", tsx},        {"py", python},
    {"md", markdown},     {"markdown", markdown}, {"cmake", cmake},    {"yml", yaml},
    {"yaml", yaml},       {"sh", bash},           {"bash", bash},      {"ps1", powershell},
    {"psm1", powershell}, {"psd1", powershell},   {"tla", tla},
}};

// The length of the longest extension in the table, so that a longer one is not looked for.
constexpr std::size_t max_builtin_extension = [] {
  std::size_t longest = 0;
  for (const ExtensionRow &row : builtin_extensions) {
    longest = std::max(longest, row.extension.size());
  }
  return longest;
}();

// Names compared byte for byte, before and instead of their extension.
constexpr std::array<NameRow, 1> builtin_names{{
    {"CMakeLists.txt", cmake},
}};

constexpr std::array<SourceKind, family_names.size()> family_kinds{
    SourceKind::CLike, SourceKind::Shell, SourceKind::Python, SourceKind::Markdown,
    SourceKind::Tla};

const FileType *type_for_extension(std::string_view extension) {
  for (const ExtensionRow &row : builtin_extensions) {
    if (row.extension == extension) {
      return &row.type;
    }
  }
  return nullptr;
}

const FileType *type_for_name(std::string_view name) {
  for (const NameRow &row : builtin_names) {
    if (row.name == name) {
      return &row.type;
    }
  }
  return nullptr;
}

} // namespace

std::string_view file_name(std::string_view path) {
  const auto slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::optional<std::string> file_extension(std::string_view name) {
  const auto dot = name.rfind('.');
  // A leading dot names a hidden file (.bashrc), not an extension, and ".." is no file at all.
  if (dot == std::string_view::npos || dot == 0 || name == "..") {
    return std::nullopt;
  }
  // An extension that is not valid UTF-8 can equal no key: the table is ASCII and the manifest's
  // keys come from its UTF-8 text, so no separate validity test is needed.
  return support::ascii_lower(name.substr(dot + 1));
}

std::optional<SourceKind> kind_for_extension(std::string_view extension) {
  if (const FileType *type = type_for_extension(extension)) {
    return type->kind;
  }
  return std::nullopt;
}

bool is_builtin_extension(std::string_view extension) {
  return type_for_extension(extension) != nullptr;
}

std::optional<SourceKind> parse_family_name(std::string_view name) {
  for (std::size_t i = 0; i < family_names.size(); ++i) {
    if (family_names[i] == name) {
      return family_kinds[i];
    }
  }
  return std::nullopt;
}

std::optional<SourceKind> kind_for_path(std::string_view path, const ExtensionMap &extensions) {
  // Work on the last component's bytes ourselves: std::filesystem's extension() treats "." and
  // ".." specially and would not tell a name ending in '.' from one without a dot.
  std::string_view text = path;
  while (text.size() > 1 && text.back() == '/') {
    text.remove_suffix(1);
  }
  const std::string_view name = file_name(text);
  if (const FileType *type = type_for_name(name)) {
    return type->kind;
  }
  // As file_extension() tells it, but lower-cased on the stack: this runs for every listed file.
  const auto dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0 || name == "..") {
    return std::nullopt;
  }
  const std::string_view extension = name.substr(dot + 1);
  std::array<char, max_builtin_extension> lowered{};
  if (extension.size() <= lowered.size()) {
    for (std::size_t i = 0; i < extension.size(); ++i) {
      lowered[i] = support::ascii_lower(extension[i]);
    }
    if (const FileType *type = type_for_extension({lowered.data(), extension.size()})) {
      return type->kind;
    }
  }
  if (extensions.empty()) {
    return std::nullopt;
  }
  if (const auto found = extensions.find(support::ascii_lower(extension));
      found != extensions.end()) {
    return found->second;
  }
  return std::nullopt;
}

std::optional<SymbolLanguage> symbol_language_for_path(std::string_view path) {
  const std::string_view name = file_name(path);
  if (const FileType *type = type_for_name(name)) {
    return type->language;
  }
  const std::optional<std::string> extension = file_extension(name);
  if (!extension) {
    return std::nullopt;
  }
  if (const FileType *type = type_for_extension(*extension)) {
    return type->language;
  }
  return std::nullopt;
}

} // namespace varnel::filetype
