#include "support/shown_path.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/temp_dir.hpp"

namespace varnel::support {
namespace {

using varnel::testing::TempDir;

// The lossy reading of a name that is not UTF-8 holds U+FFFD where the bad bytes were.
constexpr const char *replacement = "\xEF\xBF\xBD";

std::string shown(std::string_view before, std::string_view after) {
  return std::string(before) + replacement + std::string(after);
}

TEST(ShownPath, ResolvesEachShownNameToTheOneRealNameBehindIt) {
  const TempDir dir;
  dir.write("plain.rs", "plain");
  dir.write("caf\xE9.rs", "cafe");
  dir.write("a\xFF.rs", "a-ff");
  dir.write("a\xFE.rs", "a-fe");
  dir.write(shown("b", ".rs"), "b-replacement");
  dir.write("b\xFF.rs", "b-ff");
  dir.write("d\xFF/x\xFF.rs", "nested");
  dir.write("e\xFF/x.rs", "e-ff");
  dir.write("e\xFE/x.rs", "e-fe");
  struct Case {
    std::string shown;
    std::optional<std::string> real;
  };
  const std::vector<Case> cases = {
      {"plain.rs", "plain.rs"},
      // A name without U+FFFD can only be its own reading, so it is taken without a look.
      {"missing.rs", "missing.rs"},
      {shown("caf", ".rs"), "caf\xE9.rs"},
      {shown("a", ".rs"), std::nullopt},
      // An entry of exactly the shown name wins over any name that merely reads like it.
      {shown("b", ".rs"), shown("b", ".rs")},
      {shown("d", "/") + shown("x", ".rs"), "d\xFF/x\xFF.rs"},
      // Only the names that hold U+FFFD are looked up; the others are taken as written.
      {shown("d", "/x.rs"), "d\xFF/x.rs"},
      {shown("e", "/x.rs"), std::nullopt},
      {shown("none", ".rs"), std::nullopt},
  };
  ShownNameCache cache;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(resolve_shown_path(dir.path(), c.shown, cache), c.real);
  }
}

TEST(ShownPath, ReadsTheFileBehindAShownPath) {
  const TempDir dir;
  dir.write("src/caf\xE9.rs", "fn cafe() {}\n");
  dir.write("src/a\xFF.rs", "");
  dir.write("src/a\xFE.rs", "");
  ShownNameCache cache;
  std::string buffer;
  const Result<std::string_view, std::string> text =
      read_shown_text_file(dir.path(), shown("src/caf", ".rs"), cache, buffer);
  ASSERT_TRUE(text.ok()) << text.error();
  EXPECT_EQ(*text, "fn cafe() {}\n");
  EXPECT_FALSE(read_shown_text_file(dir.path(), shown("src/a", ".rs"), cache, buffer).ok());
  EXPECT_FALSE(read_shown_text_file(dir.path(), "src/missing.rs", cache, buffer).ok());
}

} // namespace
} // namespace varnel::support
