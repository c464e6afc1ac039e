/*
 * Checks how paths, extensions and family names map to a SourceKind. kind_for_path is run first
 * with an empty ExtensionMap to pin the built-in table and file-name rules, then with a map to
 * show the map is only consulted after the table. kind_for_extension and is_builtin_extension are
 * checked for lower-case input without a dot, and parse_family_name for exact names.
 */
#include "scan/source_kind.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace varnel::scan {
namespace {

// An expected value of nullopt means the path gets no kind.
struct PathCase {
  std::string path;
  std::optional<SourceKind> expected;
};

TEST(KindForPath, BuiltInTableAndFileNameRules) {
  // These cases show the following rules. Extensions compare without regard to case (Main.RS), and
  // only the part after the last dot counts (archive.gz.rs is Rust, archive.tar.gz is not). A
  // leading-dot name, a trailing dot and a dot in a directory give no built-in kind, and the
  // CMakeLists.txt rule is exact in case.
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
      {"spec/Model.tla", SourceKind::Tla},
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

TEST(KindForPath, ExtensionMapComesAfterTheBuiltInTable) {
  // rs maps to Python here, yet main.rs stays Rust, so the built-in table wins. The empty key
  // catches a name ending in a dot, and map keys match App.KT without regard to case.
  const ExtensionMap extensions = {
      {"kt", SourceKind::CLike}, {"rs", SourceKind::Python}, {"", SourceKind::Tla}};
  const std::vector<PathCase> cases = {
      {"App.KT", SourceKind::CLike}, {"app.kt", SourceKind::CLike}, {"main.rs", SourceKind::Rust},
      {"name.", SourceKind::Tla},    {"other.kts", std::nullopt},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(kind_for_path(c.path, extensions), c.expected) << c.path;
  }
}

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

TEST(ParseFamilyName, ExactCaseSensitiveNames) {
  // Only the names listed as parsing have a family. Kinds such as rust, cmake and yaml have none,
  // and both case and a trailing space make a name fail.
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

} // namespace
} // namespace varnel::scan
