#pragma once

#include <array>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

// What a file is, judged from its name alone: the comment syntax the scanner reads it with and
// the grammar the symbol index parses it with. One table in file_type.cpp holds both, so a new
// extension is one row there.
namespace varnel::filetype {

// The comment syntax a scanned file follows; declaration order is fixed.
enum class SourceKind { Rust, CLike, JsTs, Python, Markdown, CMake, Yaml, Shell, Tla };

// The languages that have a grammar; no language is an empty optional, never a member.
enum class SymbolLanguage {
  Rust,
  Python,
  Cpp,
  JavaScript,
  TypeScript,
  Tsx,
  Bash,
  PowerShell,
  Yaml,
  CMake
};

// Maps an extension (ASCII lower case, without its dot) to the kind its files take.
using ExtensionMap = std::map<std::string, SourceKind>;

// Returns the final component of the "/"-separated `path`, a view into `path`: the text after
// its last '/', empty when `path` ends in '/'.
std::string_view file_name(std::string_view path);

// Returns the extension of the file name `name` in ASCII lower case, without its dot: the text
// after the last '.'. Nothing when `name` holds no '.', when its only '.' is its first character
// (.bashrc) or when it is "..", and an empty text when `name` ends in '.'.
std::optional<std::string> file_extension(std::string_view name);

// Returns the built-in kind of `extension` (without its dot, already lower-cased), or nothing.
std::optional<SourceKind> kind_for_extension(std::string_view extension);

// Returns whether `extension` (without its dot, already lower-cased) is in the built-in table.
bool is_builtin_extension(std::string_view extension);

// Returns the kind a manifest family name stands for, or nothing when `name` names no family.
std::optional<SourceKind> parse_family_name(std::string_view name);

// Lists the family names of the manifest's extension map, in the order messages show them.
inline constexpr std::array<std::string_view, 5> family_names{"c_like", "hash", "python",
                                                              "markdown", "tla"};

// Returns the kind of the file at `path`, ignoring trailing '/': "CMakeLists.txt" by name, then
// the lower-cased extension in the built-in table, then in `extensions`; nothing when the file is
// not a source.
std::optional<SourceKind> kind_for_path(std::string_view path, const ExtensionMap &extensions);

// Returns the symbol language of a file path ("/"-separated), from the exact name
// "CMakeLists.txt" or the lower-cased extension of the final component; none when the path
// has no language.
std::optional<SymbolLanguage> symbol_language_for_path(std::string_view path);

} // namespace varnel::filetype
