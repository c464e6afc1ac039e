/*
 * Checks Manifest helpers that need no files: the stage vocabulary built from built-in and custom
 * stages, exact priority parsing and printing, the lower- and upper-case name patterns, the quoted
 * debug form of errors, and the defaults of a default-built Manifest.
 */
#include "manifest/manifest.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace varnel::manifest {
namespace {

TEST(StageVocabulary, WithoutCustomStagesOnlyTheBuiltIns) {
  const Manifest manifest;
  // With no custom stages only doc, impl, unit and int are known, in that order.
  EXPECT_EQ(manifest.stage_order(), (std::vector<std::string>{"doc", "impl", "unit", "int"}));
  EXPECT_EQ(manifest.known_stages(), (StageSet{"doc", "impl", "unit", "int"}));
}

TEST(StageVocabulary, CustomStagesFollowTheBuiltInsSorted) {
  Manifest manifest;
  // Custom names sort by bytes, so "Beta" precedes "alpha"; lookup in known_stages is
  // case-sensitive and accepts a string_view.
  manifest.stages = {{"zeta", std::nullopt}, {"alpha", "first"}, {"Beta", std::nullopt}};
  EXPECT_EQ(manifest.stage_order(),
            (std::vector<std::string>{"doc", "impl", "unit", "int", "Beta", "alpha", "zeta"}));
  const StageSet known = manifest.known_stages();
  EXPECT_EQ(known, (StageSet{"doc", "impl", "unit", "int", "Beta", "alpha", "zeta"}));
  EXPECT_TRUE(known.contains(std::string_view("alpha")));
  EXPECT_FALSE(known.contains(std::string_view("beta")));
}

TEST(Priority, ParseIsExactAndAsStrRoundTrips) {
  // Parsing neither trims nor folds case, and a default Requirement has priority Must.
  const std::vector<std::pair<std::string, std::optional<Priority>>> cases = {
      {"could", Priority::Could}, {"should", Priority::Should}, {"must", Priority::Must},
      {"Must", std::nullopt},     {"MUST", std::nullopt},       {" must", std::nullopt},
      {"must ", std::nullopt},    {"", std::nullopt},
  };
  for (const auto &[text, expected] : cases) {
    EXPECT_EQ(parse_priority(text), expected) << text;
  }
  EXPECT_EQ(priority_as_str(Priority::Could), "could");
  EXPECT_EQ(priority_as_str(Priority::Should), "should");
  EXPECT_EQ(priority_as_str(Priority::Must), "must");
  EXPECT_EQ(priority_as_str(Requirement{}.priority), "must");
}

TEST(NamePatterns, LowerAndUpperNames) {
  struct Case {
    std::string text;
    bool lower;
    bool upper;
  };
  // Lower names match [a-z][a-z0-9_-]* and upper names [A-Z][A-Z0-9_-]*; a trailing dash is
  // allowed, and any non-ASCII byte fails both.
  const std::vector<Case> cases = {
      {"a", true, false},   {"a-b_c9", true, false}, {"a-", true, false},
      {"", false, false},   {"-a", false, false},    {"9a", false, false},
      {"Ab", false, false}, {"a b", false, false},   {"\xc3\xa9t", false, false},
      {"A", false, true},   {"R-1_X", false, true},  {"A_b", false, false},
      {"1A", false, false}, {"_", false, false},     {"a\xc3\xa9", false, false},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(is_lower_name(c.text), c.lower) << c.text;
    EXPECT_EQ(is_upper_name(c.text), c.upper) << c.text;
  }
}

TEST(ManifestError, DebugFormQuotesAndEscapes) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"manifest_error: scan extension 'kt' must start with '.' (like \".kt\")",
       R"x(ManifestError("manifest_error: scan extension 'kt' must start with '.' (like \".kt\")"))x"},
      {"a\\b", R"x(ManifestError("a\\b"))x"},
      {"line 1\nline 2\ttab\r", R"x(ManifestError("line 1\nline 2\ttab\r"))x"},
      {std::string("nul\0bell\x07", 9), R"x(ManifestError("nul\0bell\u{7}"))x"},
      {"caf\xc3\xa9", "ManifestError(\"caf\xc3\xa9\")"},
  };
  for (const auto &[message, expected] : cases) {
    EXPECT_EQ(debug_form(ManifestError{message}), expected);
  }
}

// These match what an empty varnel.toml loads to.
TEST(Manifest, DefaultIsTheEmptyManifest) {
  const Manifest manifest;
  EXPECT_EQ(manifest.scan_roots, (std::vector<std::filesystem::path>{"."}));
  EXPECT_EQ(manifest.scan_git, GitStrategy::Auto);
  EXPECT_EQ(manifest.placement.enforce, Enforce::On);
  EXPECT_EQ(manifest.placement.module_banner, ModuleBanner::Reject);
}

} // namespace
} // namespace varnel::manifest
