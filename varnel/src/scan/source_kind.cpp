#include "scan/source_kind.hpp"
#include "support/ascii.hpp"

#include <array>
#include <utility>

namespace varnel::scan {
namespace {

struct ExtensionRow {
  std::string_view extension;
  SourceKind kind;
};

constexpr std::array<ExtensionRow, 31> builtin_extensions{{
    {"rs", SourceKind::Rust},           {"c", SourceKind::CLike},     {"cc", SourceKind::CLike},
    {"cpp", SourceKind::CLike},         {"cxx", SourceKind::CLike},   {"c++", SourceKind::CLike},
    {"h", SourceKind::CLike},           {"hh", SourceKind::CLike},    {"hpp", SourceKind::CLike},
    {"hxx", SourceKind::CLike},         {"h++", SourceKind::CLike},   {"js", SourceKind::JsTs},
    {"jsx", SourceKind::JsTs},          {"mjs", SourceKind::JsTs},    {"cjs", SourceKind::JsTs},
    {"ts", SourceKind::JsTs},           {"tsx", SourceKind::JsTs},    {"mts", SourceKind::JsTs},
    {"cts", SourceKind::JsTs},          {"py", SourceKind::Python},   {"md", SourceKind::Markdown},
    {"markdown", SourceKind::Markdown}, {"cmake", SourceKind::CMake}, {"yml", SourceKind::Yaml},
    {"yaml", SourceKind::Yaml},         {"sh", SourceKind::Shell},    {"bash", SourceKind::Shell},
    {"ps1", SourceKind::Shell},         {"psm1", SourceKind::Shell},  {"psd1", SourceKind::Shell},
    {"tla", SourceKind::Tla},
}};

constexpr std::array<SourceKind, family_names.size()> family_kinds{
    SourceKind::CLike, SourceKind::Shell, SourceKind::Python, SourceKind::Markdown,
    SourceKind::Tla};

} // namespace

std::optional<SourceKind> kind_for_extension(std::string_view extension) {
  for (const ExtensionRow &row : builtin_extensions) {
    if (row.extension == extension) {
      return row.kind;
    }
  }
  return std::nullopt;
}

bool is_builtin_extension(std::string_view extension) {
  return kind_for_extension(extension).has_value();
}

std::optional<SourceKind> parse_family_name(std::string_view name) {
  for (std::size_t i = 0; i < family_names.size(); ++i) {
    if (family_names[i] == name) {
      return family_kinds[i];
    }
  }
  return std::nullopt;
}

std::optional<SourceKind> kind_for_path(const std::filesystem::path &path,
                                        const ExtensionMap &extensions) {
  // Work on the last component's bytes ourselves: std::filesystem's extension() treats "." and
  // ".." specially and would not tell a name ending in '.' from one without a dot.
  const std::string &native = path.native();
  std::string_view name(native);
  while (name.size() > 1 && name.back() == '/') {
    name.remove_suffix(1);
  }
  if (const auto slash = name.rfind('/'); slash != std::string_view::npos) {
    name.remove_prefix(slash + 1);
  }
  if (name == "CMakeLists.txt") {
    return SourceKind::CMake;
  }
  if (name.empty() || name == "." || name == "..") {
    return std::nullopt;
  }
  const auto dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) {
    return std::nullopt;
  }
  // An extension that is not valid UTF-8 can equal no key: the table is ASCII and the map's keys
  // come from the manifest's UTF-8 text, so no separate validity test is needed.
  const std::string extension = support::ascii_lower(name.substr(dot + 1));
  if (auto kind = kind_for_extension(extension)) {
    return kind;
  }
  if (const auto found = extensions.find(extension); found != extensions.end()) {
    return found->second;
  }
  return std::nullopt;
}

} // namespace varnel::scan
