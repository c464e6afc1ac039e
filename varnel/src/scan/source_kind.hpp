#pragma once

#include <array>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace varnel::scan {

// The comment syntax a scanned file follows; declaration order is fixed.
enum class SourceKind { Rust, CLike, JsTs, Python, Markdown, CMake, Yaml, Shell, Tla };

// Maps an extension (ASCII lower case, without its dot) to the kind its files take.
using ExtensionMap = std::map<std::string, SourceKind>;

// Returns the built-in kind of `extension` (without its dot, already lower-cased), or nothing.
std::optional<SourceKind> kind_for_extension(std::string_view extension);

// Returns whether `extension` (without its dot, already lower-cased) is in the built-in table.
bool is_builtin_extension(std::string_view extension);

// Returns the kind a manifest family name stands for, or nothing when `name` names no family.
std::optional<SourceKind> parse_family_name(std::string_view name);

// Lists the family names of the manifest's extension map, in the order messages show them.
inline constexpr std::array<std::string_view, 5> family_names{"c_like", "hash", "python",
                                                              "markdown", "tla"};

// Returns the kind of the file at `path`: "CMakeLists.txt" by name, then the lower-cased
// extension in the built-in table, then in `extensions`; nothing when the file is not a source.
std::optional<SourceKind> kind_for_path(const std::filesystem::path &path,
                                        const ExtensionMap &extensions);

} // namespace varnel::scan
