/*
 * Table-driven tests of the file-type rules. kind_for_path picks a SourceKind from the built-in
 * extension table, the exact name CMakeLists.txt, and then the caller's ExtensionMap.
 * symbol_language_for_path picks a SymbolLanguage by the same name rules. file_name and
 * file_extension are the helpers both rely on. Only the last path component and the text after its
 * last dot count, and that text is lower-cased in its ASCII letters only. A name whose only dot is
 * its first byte has no extension.
 */
#include "filetype/file_type.hpp"
#include "support/debug_text.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace varnel::filetype {
namespace {

// A path and the SourceKind kind_for_path must give it, or nullopt for none.
struct PathCase {
  std::string path;
  std::optional<SourceKind> expected;
};

// Uses an empty ExtensionMap, so only the built-in table and the CMakeLists.txt name apply.
// "archive.gz.rs" is Rust and "rs.tar" is nothing, because only the last extension counts.
// "dir.rs/file" is nothing, because the dot sits in a directory name.
TEST(KindForPath, BuiltInTableAndFileNameRules) {
  const std::vector<PathCase> cases = {
      {"src/Main.RS", SourceKind::Rust},
      {"lib/x.H", SourceKind::CLike},
      {"a/b.c++", SourceKind::CLike},
      {"x.H++", SourceKind::CLike},
      {"web/app.tsx", SourceKind::JsTs},
      {"web/app.CTS", SourceKind::JsTs},
      {"tool.py", SourceKind::Python},
      {"docs/README.Markdown", SourceKind::Markdown},
      {"notes.md", SourceKind::Markdown},
      {"cmake/deps.cmake", SourceKind::CMake},
      {"CMakeLists.txt", SourceKind::CMake},
      {"deep/dir/CMakeLists.txt", SourceKind::CMake},
      {"ci.YML", SourceKind::Yaml},
      {"scripts/Build.PS1", SourceKind::Shell},
      {"x.psd1", SourceKind::Shell},
      {"models/Model.tla", SourceKind::Tla},
      {"cmakelists.txt", std::nullopt},
      {"CMakeLists.TXT", std::nullopt},
      {"archive.tar.gz", std::nullopt},
      {"archive.gz.rs", SourceKind::Rust},
      {"rs.tar", std::nullopt},
      {".bashrc", std::nullopt},
      {"dir/.sh", std::nullopt},
      {"name.", std::nullopt},
      {"Makefile", std::nullopt},
      {"dir.rs/file", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(kind_for_path(c.path, {}), c.expected) << c.path;
  }
}

// The map is consulted only when the built-in rules give nothing. That is why "rs" mapped to
// Python leaves main.rs as Rust, while "kt" (not built in) becomes CLike. The empty key is reached
// by "name." and "...", whose extension is the empty text after a final dot. ".kt" stays unmatched
// because a leading dot alone gives no extension, and "other.kts" shows keys are matched whole.
TEST(KindForPath, ExtensionMapComesAfterTheBuiltInTable) {
  const ExtensionMap extensions = {{"kt", SourceKind::CLike},
                                   {"rs", SourceKind::Python},
                                   {"", SourceKind::Tla},
                                   {"txt", SourceKind::Markdown},
                                   {"KT2", SourceKind::Python}};
  const std::vector<PathCase> cases = {
      {"App.KT", SourceKind::CLike},
      {"app.kt", SourceKind::CLike},
      {"main.rs", SourceKind::Rust},
      {"name.", SourceKind::Tla},
      {"other.kts", std::nullopt},
      // The empty key is reached only by a name that ends in '.', never by "." or "..".
      {"...", SourceKind::Tla},
      {"..", std::nullopt},
      {".", std::nullopt},
      {"", std::nullopt},
      {".kt", std::nullopt},
      // The exact name wins over the map; any other spelling of it is just a ".txt" file.
      {"CMakeLists.txt", SourceKind::CMake},
      {"cmakelists.txt", SourceKind::Markdown},
      {"notes.TXT", SourceKind::Markdown},
      {"dir.kt/", SourceKind::CLike},
      // Keys are compared with the lower-cased extension, so an upper-case key is never reached.
      {"x.KT2", std::nullopt},
      {"x.kt2", std::nullopt},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(kind_for_path(c.path, extensions), c.expected) << c.path;
  }
}

// kind_for_extension expects the extension already lower-cased and without its dot, and rejects
// anything else. "txt" is not a built-in extension; CMakeLists.txt is recognized only by its whole
// name.
TEST(KindForExtension, TakesOnlyLowerCaseExtensionsWithoutDot) {
  EXPECT_EQ(kind_for_extension("hpp"), SourceKind::CLike);
  EXPECT_EQ(kind_for_extension("HPP"), std::nullopt);
  EXPECT_EQ(kind_for_extension(".hpp"), std::nullopt);
  EXPECT_EQ(kind_for_extension(""), std::nullopt);
  EXPECT_TRUE(is_builtin_extension("mjs"));
  EXPECT_TRUE(is_builtin_extension("h++"));
  EXPECT_FALSE(is_builtin_extension("kt"));
  EXPECT_FALSE(is_builtin_extension("txt"));
}

// Names are matched exactly and case-sensitively. Rust, CMake and Yaml have no family name here,
// and "hash" names the Shell kind.
TEST(ParseFamilyName, ExactCaseSensitiveNames) {
  const std::vector<std::pair<std::string, std::optional<SourceKind>>> cases = {
      {"c_like", SourceKind::CLike},
      {"hash", SourceKind::Shell},
      {"python", SourceKind::Python},
      {"markdown", SourceKind::Markdown},
      {"tla", SourceKind::Tla},
      {"C_LIKE", std::nullopt},
      {"rust", std::nullopt},
      {"cmake", std::nullopt},
      {"yaml", std::nullopt},
      {"hash ", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto &[name, expected] : cases) {
    EXPECT_EQ(parse_family_name(name), expected) << name;
  }
}

// Markdown and TLA files get no symbol language even though they have a SourceKind. CMake is
// chosen by the .cmake extension in any case or by the exact name CMakeLists.txt.
TEST(SymbolLanguageForPath, ChoosesLanguageFromNameOrExtension) {
  const std::vector<std::pair<std::string_view, std::optional<SymbolLanguage>>> cases = {
      {"src/CMakeLists.txt", SymbolLanguage::CMake},
      {"CMakeLists.txt", SymbolLanguage::CMake},
      {"cmakelists.txt", std::nullopt},
      {"CMAKELISTS.TXT", std::nullopt},
      {"tools/build.CMAKE", SymbolLanguage::CMake},
      {"a/b.cmake", SymbolLanguage::CMake},
      {"Main.RS", SymbolLanguage::Rust},
      {"src/lib.rs", SymbolLanguage::Rust},
      {"app.py", SymbolLanguage::Python},
      {"a.h", SymbolLanguage::Cpp},
      {"a.c", SymbolLanguage::Cpp},
      {"a.cc", SymbolLanguage::Cpp},
      {"a.cpp", SymbolLanguage::Cpp},
      {"a.cxx", SymbolLanguage::Cpp},
      {"a.C++", SymbolLanguage::Cpp},
      {"a.hh", SymbolLanguage::Cpp},
      {"a.hpp", SymbolLanguage::Cpp},
      {"a.hxx", SymbolLanguage::Cpp},
      {"a.h++", SymbolLanguage::Cpp},
      {"x.JSX", SymbolLanguage::JavaScript},
      {"x.js", SymbolLanguage::JavaScript},
      {"x.mjs", SymbolLanguage::JavaScript},
      {"x.cjs", SymbolLanguage::JavaScript},
      {"x.ts", SymbolLanguage::TypeScript},
      {"x.mts", SymbolLanguage::TypeScript},
      {"x.cts", SymbolLanguage::TypeScript},
      {"view.tsx", SymbolLanguage::Tsx},
      {"run.sh", SymbolLanguage::Bash},
      {"run.bash", SymbolLanguage::Bash},
      {"a.ps1", SymbolLanguage::PowerShell},
      {"a.psm1", SymbolLanguage::PowerShell},
      {"a.psd1", SymbolLanguage::PowerShell},
      {"ci.yml", SymbolLanguage::Yaml},
      {"ci.YAML", SymbolLanguage::Yaml},
      {".bash", std::nullopt},
      {"home/.bashrc", std::nullopt},
      {"notes.md", std::nullopt},
      {"model.tla", std::nullopt},
      {"ends.in.dot.", std::nullopt},
      {"Makefile", std::nullopt},
      {"dir.rs/README", std::nullopt},
      {"archive.tar.gz", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto &[path, language] : cases) {
    EXPECT_EQ(symbol_language_for_path(path), language) << path;
  }
}

// The scanner and the symbol index judge a name by the same rules; the two answers differ only
// where a kind has no grammar, or where a path ends in '/'.
TEST(FileType, KindAndLanguageOfTrickyNames) {
  using namespace std::string_view_literals;
  // One path with both expected answers, so the two functions are checked against each other.
  struct NameCase {
    std::string_view path;
    std::optional<SourceKind> kind;
    std::optional<SymbolLanguage> language;
  };
  // The sv suffix on "x.rs\0" keeps the NUL byte in the view. A plain literal converted to
  // std::string_view would stop at the NUL and give "x.rs".
  const std::vector<NameCase> cases = {
      // No extension: no '.', a leading one only, or a name that ends in one.
      {"", std::nullopt, std::nullopt},
      {"Makefile", std::nullopt, std::nullopt},
      {"README", std::nullopt, std::nullopt},
      {".bashrc", std::nullopt, std::nullopt},
      {".sh", std::nullopt, std::nullopt},
      {"dir/.rs", std::nullopt, std::nullopt},
      {"..rs", SourceKind::Rust, SymbolLanguage::Rust},
      {".", std::nullopt, std::nullopt},
      {"..", std::nullopt, std::nullopt},
      {"a/..", std::nullopt, std::nullopt},
      {"...", std::nullopt, std::nullopt},
      {"name.", std::nullopt, std::nullopt},
      {"a.rs.", std::nullopt, std::nullopt},
      // Only the ASCII letters of the extension change case.
      {"src/Main.RS", SourceKind::Rust, SymbolLanguage::Rust},
      {"lib/x.H", SourceKind::CLike, SymbolLanguage::Cpp},
      {"x.Hpp", SourceKind::CLike, SymbolLanguage::Cpp},
      {"a.C++", SourceKind::CLike, SymbolLanguage::Cpp},
      {"a.h++", SourceKind::CLike, SymbolLanguage::Cpp},
      {"web/app.TSX", SourceKind::JsTs, SymbolLanguage::Tsx},
      {"web/app.mts", SourceKind::JsTs, SymbolLanguage::TypeScript},
      {"web/app.cts", SourceKind::JsTs, SymbolLanguage::TypeScript},
      {"x.jsx", SourceKind::JsTs, SymbolLanguage::JavaScript},
      {"x.mjs", SourceKind::JsTs, SymbolLanguage::JavaScript},
      {"x.cjs", SourceKind::JsTs, SymbolLanguage::JavaScript},
      {"run.bash", SourceKind::Shell, SymbolLanguage::Bash},
      {"Build.PS1", SourceKind::Shell, SymbolLanguage::PowerShell},
      {"m.psm1", SourceKind::Shell, SymbolLanguage::PowerShell},
      {"m.psd1", SourceKind::Shell, SymbolLanguage::PowerShell},
      {"ci.yml", SourceKind::Yaml, SymbolLanguage::Yaml},
      {"ci.YAML", SourceKind::Yaml, SymbolLanguage::Yaml},
      {"docs/README.Markdown", SourceKind::Markdown, std::nullopt},
      {"docs/design.md", SourceKind::Markdown, std::nullopt},
      {"models/Model.tla", SourceKind::Tla, std::nullopt},
      {"x.TLA", SourceKind::Tla, std::nullopt},
      {"cmake/deps.cmake", SourceKind::CMake, SymbolLanguage::CMake},
      {"tools/build.CMAKE", SourceKind::CMake, SymbolLanguage::CMake},
      // The one name taken without its extension is compared byte for byte.
      {"CMakeLists.txt", SourceKind::CMake, SymbolLanguage::CMake},
      {"a/b/c/CMakeLists.txt", SourceKind::CMake, SymbolLanguage::CMake},
      {"cmakelists.txt", std::nullopt, std::nullopt},
      {"CMakeLists.TXT", std::nullopt, std::nullopt},
      {"CMAKELISTS.TXT", std::nullopt, std::nullopt},
      {"xCMakeLists.txt", std::nullopt, std::nullopt},
      {"CMakeLists.txt.bak", std::nullopt, std::nullopt},
      {"CMakeLists.txt.cmake", SourceKind::CMake, SymbolLanguage::CMake},
      // The scanner drops trailing '/' from its path; the symbol index sees an empty name.
      {"CMakeLists.txt/", SourceKind::CMake, std::nullopt},
      {"src/main.rs/", SourceKind::Rust, std::nullopt},
      {"src/main.rs//", SourceKind::Rust, std::nullopt},
      {"dir/", std::nullopt, std::nullopt},
      {"/", std::nullopt, std::nullopt},
      {"//", std::nullopt, std::nullopt},
      {"/abs/tool.py", SourceKind::Python, SymbolLanguage::Python},
      // Only the last component and its last dot count; a backslash is an ordinary byte.
      {"archive.tar.gz", std::nullopt, std::nullopt},
      {"archive.gz.rs", SourceKind::Rust, SymbolLanguage::Rust},
      {"a.b.c.py", SourceKind::Python, SymbolLanguage::Python},
      {"dir.rs/file", std::nullopt, std::nullopt},
      {"dir.rs/.hidden", std::nullopt, std::nullopt},
      {"dir\\x.rs", SourceKind::Rust, SymbolLanguage::Rust},
      {"x.rs\\", std::nullopt, std::nullopt},
      {"x.rs ", std::nullopt, std::nullopt},
      {"x. rs", std::nullopt, std::nullopt},
      // Bytes beyond ASCII, valid or not, never match the ASCII table.
      {"\xc3\xa9.py", SourceKind::Python, SymbolLanguage::Python},
      {"x.R\xc5\xa0", std::nullopt, std::nullopt},
      {"\xff.rs", SourceKind::Rust, SymbolLanguage::Rust},
      {"x.\xff", std::nullopt, std::nullopt},
      {"x.\xef\xbc\xb2s", std::nullopt, std::nullopt},
      {"x.rs\0"sv, std::nullopt, std::nullopt},
      {"x.txt", std::nullopt, std::nullopt},
  };
  for (const auto &c : cases) {
    // quote_debug makes paths with control or non-ASCII bytes readable in failure output.
    // kind_for_path takes a std::string, hence the copy.
    const std::string shown = support::quote_debug(c.path);
    EXPECT_EQ(kind_for_path(std::string(c.path), {}), c.kind) << shown;
    EXPECT_EQ(symbol_language_for_path(c.path), c.language) << shown;
  }
}

// A final dot gives an empty extension ("name." -> ""), which differs from no extension (nullopt).
// A leading dot alone gives nullopt, so "..rs" yields "rs" but ".." yields nothing. Non-ASCII
// bytes pass through unchanged while ASCII letters are lowered, as in "x.R\xc5\xa0".
TEST(FileExtension, TakesTheLowerCasedTextAfterTheLastDot) {
  const std::vector<std::pair<std::string_view, std::optional<std::string>>> cases = {
      {"main.RS", "rs"},
      {"a.tar.GZ", "gz"},
      {"a..b", "b"},
      {"..rs", "rs"},
      {"name.", ""},
      {"x.C++", "c++"},
      {"x.R\xc5\xa0", "r\xc5\xa0"},
      {".bashrc", std::nullopt},
      {".", std::nullopt},
      {"..", std::nullopt},
      {"Makefile", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto &[name, extension] : cases) {
    EXPECT_EQ(file_extension(name), extension) << name;
  }
}

// The name is empty when the path ends in '/', and a backslash is not a separator.
TEST(FileName, TakesTheTextAfterTheLastSlash) {
  const std::vector<std::pair<std::string_view, std::string_view>> cases = {
      {"a/b/c.rs", "c.rs"}, {"c.rs", "c.rs"}, {"dir/", ""}, {"/", ""}, {"", ""}, {"a\\b", "a\\b"},
  };
  for (const auto &[path, name] : cases) {
    EXPECT_EQ(file_name(path), name) << path;
  }
}

} // namespace
} // namespace varnel::filetype
