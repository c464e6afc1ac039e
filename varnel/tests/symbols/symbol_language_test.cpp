/*
 * Checks symbol_language_for_path against a table of paths, each with the language it must get or
 * none. The rows show that the whole name CMakeLists.txt matches only in its exact case, while
 * extensions match in any case. Only the last path component and its final extension count.
 * Dotfiles, unknown extensions, a trailing dot and the empty path get no language.
 */
#include "symbols/symbol_language.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>
#include <vector>

namespace varnel::symbols {
namespace {

// A path and its expected language; nullopt means the path must get none.
struct PathCase {
  std::string_view path;
  std::optional<SymbolLanguage> language;
};

TEST(SymbolLanguageForPath, ChoosesLanguageFromNameOrExtension) {
  const std::vector<PathCase> cases = {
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
      {"spec.tla", std::nullopt},
      {"ends.in.dot.", std::nullopt},
      {"Makefile", std::nullopt},
      {"dir.rs/README", std::nullopt},
      {"archive.tar.gz", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto &c : cases) {
    // The path is streamed so a failure names the row that broke.
    EXPECT_EQ(symbol_language_for_path(c.path), c.language) << c.path;
  }
}

} // namespace
} // namespace varnel::symbols
