/*
 * Exercises load_manifest end to end: each case writes varnel.toml into a temporary repository
 * built by the fixture, loads it, and checks either the resulting Manifest fields or the exact
 * error text. The fixture's load helper overwrites the same repo/varnel.toml on every call, so
 * cases inside one test run one after another against the latest text. Many error tables put two
 * problems in one document so the expected message pins which check runs first: stages before
 * types, policy before scan, then scan, requirements, sign-offs, groups and placement in that
 * order. Shape failures are checked down to the reader's line, column and caret excerpt.
 */
#include "manifest/manifest.hpp"

#include "support/temp_dir.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace varnel::manifest {
namespace {

namespace fs = std::filesystem;

// One failing manifest: name only labels the failure output, toml is the complete file text, and
// message is the exact error text compared byte for byte.
struct ErrorCase {
  std::string name;
  std::string toml;
  std::string message;
};

// A repository "repo" with a few directories and a file, a sibling directory whose name begins
// with the repository's, and a link that leads out of the repository into that sibling.
class LoadManifestTest : public ::testing::Test {
protected:
  // The full path of repo-old begins with the full path of repo, so a containment test that
  // compared path strings as prefixes could not tell them apart; the relative target "../repo-old"
  // is resolved from repo, so repo/out leads to that sibling.
  LoadManifestTest() {
    dir_.make_dir("repo/src/deep");
    dir_.make_dir("repo/docs");
    dir_.write("repo/src/main.rs", "fn main() {}\n");
    dir_.make_dir("repo-old");
    dir_.symlink("../repo-old", "repo/out");
  }

  // The directory handed to load_manifest; the manifest is read from varnel.toml directly inside
  // it.
  fs::path root() const { return dir_.path() / "repo"; }

  // Replaces repo/varnel.toml with the given text and loads from repo, so each call sees only its
  // own document while the directory layout from the constructor stays in place.
  Result<Manifest, ManifestError> load(std::string_view toml) const {
    dir_.write("repo/varnel.toml", toml);
    return load_manifest(root());
  }

  // A case that loads is recorded as a failure and skipped with continue, so error() is never read
  // from a successful result and the remaining cases still run; each mismatch is tagged with the
  // case name.
  void expect_errors(const std::vector<ErrorCase> &cases) const {
    for (const ErrorCase &c : cases) {
      const auto result = load(c.toml);
      if (result.ok()) {
        ADD_FAILURE() << c.name << ": loaded without error";
        continue;
      }
      EXPECT_EQ(result.error().message, c.message) << c.name;
    }
  }

  varnel::testing::TempDir dir_;
};

// An empty file yields the same values as a default Manifest: one root ".", automatic git
// handling, placement enforced with module banners rejected, and every list empty.
TEST_F(LoadManifestTest, EmptyManifestLoadsWithDefaults) {
  const auto result = load("");
  ASSERT_TRUE(result.ok()) << result.error().message;
  const Manifest &m = *result;
  EXPECT_EQ(m.scan_roots, (std::vector<fs::path>{"."}));
  EXPECT_TRUE(m.scan_excludes.empty());
  EXPECT_TRUE(m.scan_extensions.empty());
  EXPECT_EQ(m.scan_git, GitStrategy::Auto);
  EXPECT_EQ(m.placement.enforce, Enforce::On);
  EXPECT_EQ(m.placement.module_banner, ModuleBanner::Reject);
  EXPECT_TRUE(m.requirements.empty());
  EXPECT_TRUE(m.types.empty());
  EXPECT_TRUE(m.stages.empty());
  EXPECT_TRUE(m.signoffs.empty());
  EXPECT_TRUE(m.groups.empty());
}

TEST_F(LoadManifestTest, FullManifestLoadsEveryRecord) {
  const auto result = load(R"(
[scan]
roots = ["src", "./src/../docs", "src/main.rs"]
exclude = ["**/gen/**", "*.bak"]
extensions = { ".KT" = "c_like", ".tf" = "hash" }
git = "off"

[policy]
required_stages = ["doc", "qa"]

[types.FEATURE]
description = "new behaviour"
[types.BUG]
[types.B-2]

[stages.zeta]
[stages.qa]
description = "manual check"

[[requirements]]
id = "REQ-LOGIN-001"
title = "Log in"
type = "FEATURE"
priority = "could"

[[requirements]]
id = "lower case id is fine"
required_stages = ["impl", "impl", "int"]
priority = "should"

[[requirements]]
id = "R-3"
required_stages = []

[[signoffs]]
requirement = "R-3"
stage = "zeta"
url = "  https://example.com/review/1  "

[[groups]]
name = "login"
requirements = ["REQ-LOGIN-001", "R-3", "R-3"]

[[groups]]
name = "empty"
requirements = []

[placement]
enforce = "off"
module_banner = "accept"
)");
  ASSERT_TRUE(result.ok()) << result.error().message;
  const Manifest &m = *result;
  // Roots come back as written, not normalised: "./src/../docs" keeps its dots, and a file such as
  // src/main.rs is accepted as a root.
  EXPECT_EQ(m.scan_roots, (std::vector<fs::path>{"src", "./src/../docs", "src/main.rs"}));
  EXPECT_EQ(m.scan_excludes, (std::vector<std::string>{"**/gen/**", "*.bak"}));
  // Extension keys are stored lower-cased without their leading dot (".KT" becomes "kt"), and the
  // family name "hash" maps to SourceKind::Shell.
  EXPECT_EQ(m.scan_extensions, (filetype::ExtensionMap{{"kt", filetype::SourceKind::CLike},
                                                       {"tf", filetype::SourceKind::Shell}}));
  EXPECT_EQ(m.scan_git, GitStrategy::Off);
  EXPECT_EQ(m.placement.enforce, Enforce::Off);
  EXPECT_EQ(m.placement.module_banner, ModuleBanner::Accept);

  // Types are ordered by the bytes of their names, not by document order: "B-2" precedes "BUG"
  // because '-' (0x2D) sorts below 'U' (0x55); a table without description leaves it unset.
  ASSERT_EQ(m.types.size(), 3u);
  EXPECT_EQ(m.types[0].name, "B-2");
  EXPECT_EQ(m.types[1].name, "BUG");
  EXPECT_EQ(m.types[1].description, std::nullopt);
  EXPECT_EQ(m.types[2].name, "FEATURE");
  EXPECT_EQ(m.types[2].description, "new behaviour");
  ASSERT_EQ(m.stages.size(), 2u);
  EXPECT_EQ(m.stages[0].name, "qa");
  EXPECT_EQ(m.stages[0].description, "manual check");
  EXPECT_EQ(m.stages[1].name, "zeta");
  // Built-in stages come first in fixed order, then custom stages sorted, so qa precedes zeta
  // although zeta is declared first; the policy list may name qa only because it is declared under
  // stages.
  EXPECT_EQ(m.stage_order(),
            (std::vector<std::string>{"doc", "impl", "unit", "int", "qa", "zeta"}));

  // Requirements keep document order, unlike types and stages.
  ASSERT_EQ(m.requirements.size(), 3u);
  const Requirement &login = m.requirements[0];
  EXPECT_EQ(login.id, "REQ-LOGIN-001");
  EXPECT_EQ(login.title, "Log in");
  EXPECT_EQ(login.type, "FEATURE");
  // This record has no required_stages key, so the policy list ["doc", "qa"] is copied in.
  EXPECT_EQ(login.required_stages, (std::vector<std::string>{"doc", "qa"}));
  EXPECT_EQ(login.priority, Priority::Could);
  const Requirement &second = m.requirements[1];
  EXPECT_EQ(second.id, "lower case id is fine");
  EXPECT_EQ(second.title, std::nullopt);
  EXPECT_EQ(second.type, std::nullopt);
  // An explicit list is kept verbatim, repeats included, and the policy is not merged into it.
  EXPECT_EQ(second.required_stages, (std::vector<std::string>{"impl", "impl", "int"}));
  EXPECT_EQ(second.priority, Priority::Should);
  // An explicit empty list stays empty rather than taking the policy, and the absent priority
  // defaults to Must.
  EXPECT_TRUE(m.requirements[2].required_stages.empty());
  EXPECT_EQ(m.requirements[2].priority, Priority::Must);

  ASSERT_EQ(m.signoffs.size(), 1u);
  EXPECT_EQ(m.signoffs[0].requirement, "R-3");
  EXPECT_EQ(m.signoffs[0].stage, "zeta");
  // The url is stored with its surrounding spaces; only a url that is blank after trimming is
  // rejected.
  EXPECT_EQ(m.signoffs[0].url, "  https://example.com/review/1  ");
  ASSERT_EQ(m.groups.size(), 2u);
  EXPECT_EQ(m.groups[0].name, "login");
  // Group members keep their order and repeats, and an empty member list is allowed.
  EXPECT_EQ(m.groups[0].requirements, (std::vector<std::string>{"REQ-LOGIN-001", "R-3", "R-3"}));
  EXPECT_EQ(m.groups[1].name, "empty");
  EXPECT_TRUE(m.groups[1].requirements.empty());
}

// The policy applies only to requirements without their own required_stages key. Without a policy
// table, or with a table lacking the list, the fallback is doc, impl, unit, which leaves out the
// built-in int; an empty policy list gives an empty stage list, and repeated stages are kept.
TEST_F(LoadManifestTest, PolicyFillsOnlyRequirementsWithoutStages) {
  struct Case {
    std::string name;
    std::string policy;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"no policy table", "", {"doc", "impl", "unit"}},
      {"policy without list", "[policy]\n", {"doc", "impl", "unit"}},
      {"empty list", "[policy]\nrequired_stages = []\n", {}},
      {"repeated stage", "[policy]\nrequired_stages = [\"int\", \"int\"]\n", {"int", "int"}},
  };
  for (const Case &c : cases) {
    // The policy text goes first so its table is closed before the requirements array begins.
    const auto result = load(c.policy + "[[requirements]]\nid = \"R-1\"\n");
    ASSERT_TRUE(result.ok()) << c.name << ": " << result.error().message;
    ASSERT_EQ(result->requirements.size(), 1u);
    EXPECT_EQ(result->requirements[0].required_stages, c.expected) << c.name;
  }
}

// An explicit empty roots list is kept empty instead of falling back to ".".
TEST_F(LoadManifestTest, EmptyRootListLoadsWithoutRoots) {
  const auto result = load("[scan]\nroots = []\n");
  ASSERT_TRUE(result.ok()) << result.error().message;
  EXPECT_TRUE(result->scan_roots.empty());
}

TEST_F(LoadManifestTest, ScanRootsAreJudgedByTheirCanonicalForm) {
  // Links are resolved on both sides: a link inside the repository that stays inside is fine, and
  // a repository reached through a link still contains its own directories.
  dir_.symlink("src", "repo/alias");
  // linked-repo points at repo, so writing linked-repo/varnel.toml writes repo/varnel.toml through
  // the link.
  dir_.symlink("repo", "linked-repo");
  dir_.write("linked-repo/varnel.toml", "");
  struct Case {
    std::string root;
    std::string roots;
    std::string message; // empty when the manifest loads
  };
  // Traced: from repo, "src/deep/../.." resolves back to repo itself, which counts as inside. From
  // linked-repo, ".." is applied after resolving the link, giving the temporary directory, which
  // escapes. From linked-repo/src the root itself is repo/src, so "../docs" resolves to repo/docs,
  // outside that root.
  const std::vector<Case> cases = {
      {"repo", R"([".", "src/deep/../..", "alias", "alias/deep"])", ""},
      {"linked-repo", R"([".", "src", "alias", "src/main.rs"])", ""},
      {"linked-repo", R"(["src", ".."])",
       "manifest_error: scan root '..' escapes the repository root"},
      {"linked-repo/src", R"(["deep", "../docs"])",
       "manifest_error: scan root '../docs' escapes the repository root"},
  };
  for (const Case &c : cases) {
    // Each case writes the manifest inside its own root, so a later case replaces the text an
    // earlier one left in the same place.
    dir_.write(c.root + "/varnel.toml", "[scan]\nroots = " + c.roots + "\n");
    const auto result = load_manifest(dir_.path() / c.root);
    if (c.message.empty()) {
      EXPECT_TRUE(result.ok()) << c.root << " " << c.roots << ": " << result.error().message;
    } else {
      ASSERT_FALSE(result.ok()) << c.root << " " << c.roots;
      EXPECT_EQ(result.error().message, c.message);
    }
  }
}

TEST_F(LoadManifestTest, FileShapesThatStillLoad) {
  // Undeclared keys at any depth are skipped, a record may be written as an array of its
  // members, and a date-time where a table is due is a table without any declared key.
  const auto result = load(R"(
version = 3
Scan = 5
policy = [["unit"], "not read", 7]
placement = 1979-05-27T07:32:00Z

[extra.deeply]
nested = { a = [1, 2.5, true] }
[[extra_list]]
x = 1979-05-27

[scan]
ignored = { roots = 5 }

[types]
BUG = ["a defect"]

[[requirements]]
id = "R-1"
"title" = "quoted key"
ID = 5
"priority " = 5
notes = { deep = [[1], { x = 2 }] }
)");
  ASSERT_TRUE(result.ok()) << result.error().message;
  const Manifest &m = *result;
  // Scan with a capital S is an undeclared key, not the scan table, so the roots keep their
  // default.
  EXPECT_EQ(m.scan_roots, (std::vector<fs::path>{"."}));
  ASSERT_EQ(m.types.size(), 1u);
  // A one-element array stands for a type record read by position, its first member being the
  // description.
  EXPECT_EQ(m.types[0].description, "a defect");
  ASSERT_EQ(m.requirements.size(), 1u);
  // A quoted key names the same field as a bare one, while ID and "priority " with a trailing
  // space match nothing and are skipped, leaving priority at Must.
  EXPECT_EQ(m.requirements[0].title, "quoted key");
  // The policy array is read by position: its first element is required_stages, the remaining
  // elements are not read, and R-1 inherits ["unit"].
  EXPECT_EQ(m.requirements[0].required_stages, (std::vector<std::string>{"unit"}));
  EXPECT_EQ(m.requirements[0].priority, Priority::Must);
  // placement given as a date-time is treated as a table with no declared key, so enforce stays
  // On.
  EXPECT_EQ(m.placement.enforce, Enforce::On);
}

TEST_F(LoadManifestTest, ScanAsDateTimeLoadsWithDefaultSettings) {
  // A date-time where the scan table is due loads like an absent table, so the roots stay ["."].
  const auto result = load("scan = 1979-05-27\n");
  ASSERT_TRUE(result.ok()) << result.error().message;
  EXPECT_EQ(result->scan_roots, (std::vector<fs::path>{"."}));
}

// Every read failure shares the "cannot read varnel.toml" prefix followed by the system message
// and its error number; repo-old exists but holds no manifest.
TEST_F(LoadManifestTest, ReadFailures) {
  EXPECT_EQ(load_manifest(dir_.path() / "repo-old").error().message,
            "manifest_error: cannot read varnel.toml (No such file or directory (os error 2))");
  // The file is read before the root is resolved, so a missing root reports the read.
  EXPECT_EQ(load_manifest(dir_.path() / "nowhere").error().message,
            "manifest_error: cannot read varnel.toml (No such file or directory (os error 2))");
  // A directory named varnel.toml fails the read with error 21 instead of being skipped.
  dir_.make_dir("dir-manifest/varnel.toml");
  EXPECT_EQ(load_manifest(dir_.path() / "dir-manifest").error().message,
            "manifest_error: cannot read varnel.toml (Is a directory (os error 21))");
  // A byte that is not valid UTF-8 fails at the read stage, before any TOML parsing.
  EXPECT_EQ(load("[scan]\ngit = \"\xff\"\n").error().message,
            "manifest_error: cannot read varnel.toml (stream did not contain valid UTF-8)");
  // A pipe with no writer would block the read for good, and a link to an endless device would
  // fill memory.
  dir_.make_dir("pipe");
  ASSERT_EQ(::mkfifo((dir_.path() / "pipe/varnel.toml").c_str(), 0600), 0);
  dir_.symlink("/dev/zero", "zero/varnel.toml");
  dir_.symlink("/dev/null", "null/varnel.toml");
  // All three are refused as not a regular file; /dev/null would read as empty yet is still
  // rejected, so the check does not depend on what a read would return.
  for (const char *repo : {"pipe", "zero", "null"}) {
    EXPECT_EQ(load_manifest(dir_.path() / repo).error().message,
              "manifest_error: cannot read varnel.toml (not a regular file)")
        << repo;
  }
}

TEST_F(LoadManifestTest, UnresolvableRootIsReportedAfterTheRead) {
  // An empty root reads "varnel.toml" from the working directory but names no directory to
  // resolve.
  dir_.write("cwd/varnel.toml", "");
  // The working directory is restored before any assertion runs, so a failing case cannot leave
  // later tests running from cwd.
  const fs::path previous = fs::current_path();
  fs::current_path(dir_.path() / "cwd");
  const auto result = load_manifest("");
  fs::current_path(previous);
  ASSERT_FALSE(result.ok());
  // Reading "varnel.toml" relative to cwd succeeds; only resolving the empty path fails, with
  // error 22.
  EXPECT_EQ(result.error().message,
            "manifest_error: cannot resolve repo root (Invalid argument (os error 22))");
}

// Collision with built-in stages is case-sensitive, so "Doc" fails the name pattern instead.
// Custom stages are checked in byte order of their names: "zz-Bad" is written first but "Aa" is
// reported, since 'A' (0x41) sorts before 'z' (0x7A). The policy list is checked against built-in
// and declared stages before scan roots are looked up.
TEST_F(LoadManifestTest, StageAndTypeDeclarations) {
  expect_errors({
      {"built-in name", "[stages.doc]\n",
       "manifest_error: custom stage 'doc' collides with a built-in stage"},
      {"capitalised built-in name", "[stages.Doc]\n",
       "manifest_error: invalid custom stage name 'Doc' (expected [a-z][a-z0-9_-]*)"},
      {"stages in byte order", "[stages.zz-Bad]\n[stages.Aa]\n",
       "manifest_error: invalid custom stage name 'Aa' (expected [a-z][a-z0-9_-]*)"},
      {"stages before types", "[types.bug]\n[stages.int]\n",
       "manifest_error: custom stage 'int' collides with a built-in stage"},
      {"lower-case type", "[types.bug]\n",
       "manifest_error: invalid requirement type 'bug' (expected [A-Z][A-Z0-9_-]*)"},
      {"policy stage", "[policy]\nrequired_stages = [\"doc\", \"qa\"]\n",
       "manifest_error: invalid stage 'qa' in policy.required_stages"},
      {"policy before scan", "[scan]\nroots = [\"nope\"]\n[policy]\nrequired_stages = [\"qa\"]\n",
       "manifest_error: invalid stage 'qa' in policy.required_stages"},
  });
}

// Order inside scan, from the last cases: roots, then excludes, then extensions, then git, and all
// of scan before requirements. Within roots, absoluteness is checked before existence, so a
// missing absolute path reports "must not be absolute".
TEST_F(LoadManifestTest, ScanSettings) {
  // The NUL root is built with an explicit length so the expected text keeps the NUL and
  // everything after it; that root is reported as unreadable, not as escaping. Extensions are
  // compared case-insensitively but reported as written, and checked in byte order of their keys:
  // ".KT" precedes ".kt", so ".kt" is the duplicate, and ".zz" precedes "aa" because '.' is 0x2E.
  // A date-time in place of the map shows up as a single key "$datetime".
  expect_errors({
      {"absolute root before existence", "[scan]\nroots = [\"/definitely/missing\"]\n",
       "manifest_error: scan root '/definitely/missing' must not be absolute"},
      {"missing root", "[scan]\nroots = [\"src\", \"nope\"]\n",
       "manifest_error: scan root 'nope' is unreadable or does not exist"},
      {"root cut short by a NUL", "[scan]\nroots = [\"src\\u0000/../..\"]\n",
       std::string("manifest_error: scan root 'src\0/../..' is unreadable or does not exist", 70)},
      {"parent directory", "[scan]\nroots = [\"..\"]\n",
       "manifest_error: scan root '..' escapes the repository root"},
      {"through parent", "[scan]\nroots = [\"src/../..\"]\n",
       "manifest_error: scan root 'src/../..' escapes the repository root"},
      {"sibling sharing the name's start", "[scan]\nroots = [\"../repo-old\"]\n",
       "manifest_error: scan root '../repo-old' escapes the repository root"},
      {"link out of the repository", "[scan]\nroots = [\"out\"]\n",
       "manifest_error: scan root 'out' escapes the repository root"},
      {"absolute exclude", "[scan]\nexclude = [\"/abs/**\"]\n",
       "manifest_error: scan exclude '/abs/**' must not be absolute"},
      {"glued recursive wildcard", "[scan]\nexclude = [\"ok/*\", \"a**\"]\n",
       "manifest_error: scan exclude 'a**' is not a valid glob pattern"},
      {"unclosed class", "[scan]\nexclude = [\"[abc\"]\n",
       "manifest_error: scan exclude '[abc' is not a valid glob pattern"},
      {"extension without dot", "[scan]\nextensions = { kt = \"c_like\" }\n",
       "manifest_error: scan extension 'kt' must start with '.' (like \".kt\")"},
      {"lone dot", "[scan]\nextensions = { \".\" = \"c_like\" }\n",
       "manifest_error: scan extension '.' must name a single extension (like \".kt\")"},
      {"two dots", "[scan]\nextensions = { \".a.b\" = \"c_like\" }\n",
       "manifest_error: scan extension '.a.b' must name a single extension (like \".kt\")"},
      {"built-in extension", "[scan]\nextensions = { \".RS\" = \"hash\" }\n",
       "manifest_error: scan extension '.RS' collides with a built-in extension"},
      {"family in capitals", "[scan]\nextensions = { \".kt\" = \"C_LIKE\" }\n",
       "manifest_error: scan extension '.kt' uses unknown family 'C_LIKE' (expected one of "
       "c_like, hash, python, markdown, tla)"},
      {"same extension twice",
       "[scan]\nextensions = { \".kt\" = \"hash\", \".KT\" = \"c_like\" }\n",
       "manifest_error: scan extension '.kt' is declared more than once (extensions are "
       "case-insensitive)"},
      {"extensions in byte order", "[scan]\nextensions = { aa = \"c_like\", \".zz\" = \"bad\" }\n",
       "manifest_error: scan extension '.zz' uses unknown family 'bad' (expected one of c_like, "
       "hash, python, markdown, tla)"},
      {"date-time as extensions", "[scan]\nextensions = 1979-05-27\n",
       "manifest_error: scan extension '$datetime' must start with '.' (like \".kt\")"},
      {"git in capitals", "[scan]\ngit = \"Auto\"\n",
       "manifest_error: scan git 'Auto' is not a valid strategy (expected auto or off)"},
      {"roots first",
       "[scan]\ngit = \"x\"\nextensions = { kt = \"c_like\" }\nexclude = [\"/x\"]\n"
       "roots = [\"nope\"]\n",
       "manifest_error: scan root 'nope' is unreadable or does not exist"},
      {"excludes before extensions",
       "[scan]\ngit = \"x\"\nextensions = { kt = \"c_like\" }\nexclude = [\"/x\"]\n",
       "manifest_error: scan exclude '/x' must not be absolute"},
      {"extensions before git", "[scan]\ngit = \"x\"\nextensions = { kt = \"c_like\" }\n",
       "manifest_error: scan extension 'kt' must start with '.' (like \".kt\")"},
      {"scan before requirements",
       "[[requirements]]\nid = \"R-1\"\npriority = \"x\"\n[scan]\ngit = \"x\"\n",
       "manifest_error: scan git 'x' is not a valid strategy (expected auto or off)"},
  });
}

// Within requirements, a duplicate id is found before the second record's priority is checked,
// required_stages before priority, and priority before type.
TEST_F(LoadManifestTest, Requirements) {
  const std::string two_ids = "[[requirements]]\nid = \"R-1\"\n[[requirements]]\nid = \"R-1\"\n";
  // The type pattern is enforced whether or not any types are declared; membership in the declared
  // set is checked only once types exist. Priority names are lower-case only, and an empty one is
  // rejected.
  expect_errors({
      {"duplicate id before its bad priority", two_ids + "priority = \"urgent\"\n",
       "manifest_error: duplicate requirement id 'R-1'"},
      {"unknown stage names the id",
       "[[requirements]]\nid = \"REQ-A-001\"\nrequired_stages = [\"impl\", \"qa\"]\n",
       "manifest_error: invalid stage 'qa' in requirements[REQ-A-001].required_stages"},
      {"stage before priority",
       "[[requirements]]\nid = \"R-1\"\npriority = \"x\"\nrequired_stages = [\"qa\"]\n",
       "manifest_error: invalid stage 'qa' in requirements[R-1].required_stages"},
      {"capitalised priority", "[[requirements]]\nid = \"R-1\"\npriority = \"Must\"\n",
       "manifest_error: invalid priority 'Must' in requirements[R-1] (expected must, should, or "
       "could)"},
      {"priority before type", "[[requirements]]\nid = \"R-1\"\ntype = \"bug\"\npriority = \"\"\n",
       "manifest_error: invalid priority '' in requirements[R-1] (expected must, should, or "
       "could)"},
      {"lower-case type without declared types", "[[requirements]]\nid = \"R-1\"\ntype = \"bug\"\n",
       "manifest_error: invalid type 'bug' in requirements[R-1] (expected [A-Z][A-Z0-9_-]*)"},
      {"lower-case type with declared types",
       "[types.BUG]\n[[requirements]]\nid = \"R-1\"\ntype = \"bug\"\n",
       "manifest_error: invalid type 'bug' in requirements[R-1] (expected [A-Z][A-Z0-9_-]*)"},
      {"undeclared type", "[types.BUG]\n[[requirements]]\nid = \"R-1\"\ntype = \"FEATURE\"\n",
       "manifest_error: unknown type 'FEATURE' in requirements[R-1]"},
  });
  // Without declared types any well-formed type name is accepted.
  const auto result = load("[[requirements]]\nid = \"R-1\"\ntype = \"ANY_THING-2\"\n");
  ASSERT_TRUE(result.ok()) << result.error().message;
  EXPECT_EQ(result->requirements[0].type, "ANY_THING-2");
}

// Sign-offs are numbered from 0 in document order, and a url counts as empty when only whitespace
// remains, tab, U+3000 and U+00A0 included. Requirements are checked before sign-offs, sign-offs
// before groups, groups before placement; a repeated group name is reported before the second
// group's undeclared member, and enforce before module_banner. Setting values match only in lower
// case.
TEST_F(LoadManifestTest, SignoffsGroupsAndPlacement) {
  const std::string declared = "[[requirements]]\nid = \"R-1\"\n";
  expect_errors({
      {"undeclared requirement",
       declared + "[[signoffs]]\nrequirement = \"R-9\"\nstage = \"doc\"\nurl = \"u\"\n",
       "manifest_error: signoffs[0] references undeclared requirement 'R-9'"},
      {"unknown stage of the second sign-off",
       declared + "[[signoffs]]\nrequirement = \"R-1\"\nstage = \"int\"\nurl = \"u\"\n" +
           "[[signoffs]]\nrequirement = \"R-1\"\nstage = \"review\"\nurl = \"u\"\n",
       "manifest_error: signoffs[1] uses invalid stage 'review'"},
      {"blank url",
       declared + "[[signoffs]]\nrequirement = \"R-1\"\nstage = \"doc\"\nurl = \" \\t \"\n",
       "manifest_error: signoffs[0] has empty url"},
      {"url of Unicode spaces",
       declared +
           "[[signoffs]]\nrequirement = \"R-1\"\nstage = \"doc\"\nurl = \"\\u3000\\u00a0\"\n",
       "manifest_error: signoffs[0] has empty url"},
      {"requirements before sign-offs",
       "[[signoffs]]\nrequirement = \"R-9\"\nstage = \"doc\"\nurl = \"u\"\n" + declared +
           "priority = \"x\"\n",
       "manifest_error: invalid priority 'x' in requirements[R-1] (expected must, should, or "
       "could)"},
      {"group name pattern", declared + "[[groups]]\nname = \"Core\"\nrequirements = []\n",
       "manifest_error: invalid group name 'Core' (expected [a-z][a-z0-9_-]*)"},
      {"group name twice",
       declared + "[[groups]]\nname = \"core\"\nrequirements = []\n" +
           "[[groups]]\nname = \"core\"\nrequirements = [\"R-9\"]\n",
       "manifest_error: duplicate group name 'core'"},
      {"undeclared member",
       declared + "[[groups]]\nname = \"core\"\nrequirements = [\"R-1\", \"R-2\"]\n",
       "manifest_error: group 'core' references undeclared requirement 'R-2'"},
      {"sign-offs before groups",
       declared + "[[groups]]\nname = \"Core\"\nrequirements = []\n" +
           "[[signoffs]]\nrequirement = \"R-1\"\nstage = \"doc\"\nurl = \"\"\n",
       "manifest_error: signoffs[0] has empty url"},
      {"groups before placement",
       "[placement]\nenforce = \"x\"\n" + declared + "[[groups]]\nname = \"Core\"\n" +
           "requirements = []\n",
       "manifest_error: invalid group name 'Core' (expected [a-z][a-z0-9_-]*)"},
      {"enforce in capitals", "[placement]\nenforce = \"On\"\n",
       "manifest_error: placement enforce 'On' is not a valid setting (expected on or off)"},
      {"module banner in capitals", "[placement]\nmodule_banner = \"Accept\"\n",
       "manifest_error: placement module_banner 'Accept' is not a valid setting (expected reject "
       "or accept)"},
      {"enforce before module banner", "[placement]\nmodule_banner = \"x\"\nenforce = \"y\"\n",
       "manifest_error: placement enforce 'y' is not a valid setting (expected on or off)"},
  });
}

// Shape failures carry a position: "line L, column C: text", then the offending source line
// indented by four spaces, a caret line and the closing parenthesis. A missing field points at the
// record's start, the [[header]] or the opening brace, and names the first field absent; keys are
// case-sensitive, so ID does not supply id.
TEST_F(LoadManifestTest, RecordShapeFailures) {
  // The caret line repeats the source's tab so the marker stays aligned, and columns count
  // characters: in the last case the tab is column 1 and the two-byte é one column, so 5 sits at
  // column 16 and the caret follows one tab and fourteen spaces.
  const std::string prefix = "manifest_error: cannot parse varnel.toml (";
  // Records written as arrays are read by position, so a length mismatch names the struct and its
  // field count (RawGroup wants 2, RawPolicy 1). A date-time stands for a map without declared
  // keys, so as a sign-off it reports the missing requirement, while where a sequence or string is
  // due it is a type error. The first error in document order wins, not in field or sorted-key
  // order, so ZED is reported before ABC.
  expect_errors({
      {"requirement without id", "[[requirements]]\ntitle = \"t\"\n",
       prefix + "line 1, column 1: missing field `id`\n"
                "    [[requirements]]\n"
                "    ^\n)"},
      {"id key in capitals", "[[requirements]]\nID = \"R-1\"\n",
       prefix + "line 1, column 1: missing field `id`\n"
                "    [[requirements]]\n"
                "    ^\n)"},
      {"integer id", "[[requirements]]\ntitle = \"t\"\nid = 5\n",
       prefix + "line 3, column 6: invalid type: integer 5, expected a string\n"
                "    id = 5\n"
                "         ^\n)"},
      {"inline requirement without id", "requirements = [{ title = \"x\" }]\n",
       prefix + "line 1, column 17: missing field `id`\n"
                "    requirements = [{ title = \"x\" }]\n"
                "                    ^\n)"},
      {"first missing sign-off field", "signoffs = [{ url = \"u\" }]\n",
       prefix + "line 1, column 13: missing field `requirement`\n"
                "    signoffs = [{ url = \"u\" }]\n"
                "                ^\n)"},
      {"group without keys", "[[groups]]\n",
       prefix + "line 1, column 1: missing field `name`\n"
                "    [[groups]]\n"
                "    ^\n)"},
      {"date-time sign-off", "signoffs = [1979-05-27]\n",
       prefix + "line 1, column 13: missing field `requirement`\n"
                "    signoffs = [1979-05-27]\n"
                "                ^\n)"},
      {"short group array", "groups = [[\"core\"]]\n",
       prefix + "line 1, column 11: invalid length 1, expected struct RawGroup with 2 elements\n"
                "    groups = [[\"core\"]]\n"
                "              ^\n)"},
      {"empty policy array", "policy = []\n",
       prefix + "line 1, column 10: invalid length 0, expected struct RawPolicy with 1 element\n"
                "    policy = []\n"
                "             ^\n)"},
      {"array element of the wrong kind", "groups = [[5]]\n",
       prefix + "line 1, column 12: invalid type: integer 5, expected a string\n"
                "    groups = [[5]]\n"
                "               ^\n)"},
      {"string placement", "placement = \"a\\\"b\"\n",
       prefix + "line 1, column 13: invalid type: string \"a\\\"b\", expected struct "
                "RawPlacement\n"
                "    placement = \"a\\\"b\"\n"
                "                ^\n)"},
      {"string requirement", "requirements = [\"R-1\"]\n",
       prefix + "line 1, column 17: invalid type: string \"R-1\", expected struct "
                "RawRequirement\n"
                "    requirements = [\"R-1\"]\n"
                "                    ^\n)"},
      {"integer scan", "scan = 5\n",
       prefix + "line 1, column 8: invalid type: integer 5, expected struct RawScan\n"
                "    scan = 5\n"
                "           ^\n)"},
      {"boolean scan", "scan = true\n",
       prefix + "line 1, column 8: invalid type: boolean true, expected struct RawScan\n"
                "    scan = true\n"
                "           ^\n)"},
      {"float type", "[types]\nBUG = 1.5\n",
       prefix + "line 2, column 7: invalid type: float 1.5, expected struct RawTypeDef\n"
                "    BUG = 1.5\n"
                "          ^\n)"},
      {"string roots", "[scan]\nroots = \".\"\n",
       prefix + "line 2, column 9: invalid type: string \".\", expected a sequence\n"
                "    roots = \".\"\n"
                "            ^\n)"},
      {"array extensions", "[scan]\nextensions = [\"kt\"]\n",
       prefix + "line 2, column 14: invalid type: a sequence, expected a map\n"
                "    extensions = [\"kt\"]\n"
                "                 ^\n)"},
      {"scan as array of tables", "[[scan]]\nroots = [\".\"]\n",
       prefix + "line 1, column 1: invalid type: a map, expected a sequence\n"
                "    [[scan]]\n"
                "    ^\n)"},
      {"requirements as one table", "[requirements]\nid = \"R-1\"\n",
       prefix + "line 1, column 1: invalid type: a map, expected a sequence\n"
                "    [requirements]\n"
                "    ^\n)"},
      {"date-time requirements", "requirements = 1979-05-27\n",
       prefix + "line 1, column 16: invalid type: a date-time, expected a sequence\n"
                "    requirements = 1979-05-27\n"
                "                   ^\n)"},
      {"date-time types", "types = 1979-05-27\n",
       prefix + "line 1, column 9: invalid type: a date-time, expected struct RawTypeDef\n"
                "    types = 1979-05-27\n"
                "            ^\n)"},
      {"date-time as a string", "[placement]\nenforce = 07:32:00\n",
       prefix + "line 2, column 11: invalid type: a date-time, expected a string\n"
                "    enforce = 07:32:00\n"
                "              ^\n)"},
      {"first fault in the document, not in key order", "[[requirements]]\ntitle = 1\nid = 2\n",
       prefix + "line 2, column 9: invalid type: integer 1, expected a string\n"
                "    title = 1\n"
                "            ^\n)"},
      {"first table in the document", "[scan]\ngit = 2\n[placement]\nenforce = 1\n",
       prefix + "line 2, column 7: invalid type: integer 2, expected a string\n"
                "    git = 2\n"
                "          ^\n)"},
      {"first type entry in the document", "[types]\nZED = 1\nABC = 2\n",
       prefix + "line 2, column 7: invalid type: integer 1, expected struct RawTypeDef\n"
                "    ZED = 1\n"
                "          ^\n)"},
      {"caret after a tab and a wide character", "[scan]\n\troots = [\"\xc3\xa9\", 5]\n",
       prefix + "line 2, column 16: invalid type: integer 5, expected a string\n"
                "    \troots = [\"\xc3\xa9\", 5]\n"
                "    \t              ^\n)"},
  });
}

// Depth counts parts, not text: dotted(n) joins n parts, alternating bare ".a" with spaced, quoted
// ' . "q"' pieces, so dotted(3) is a.a . "q".
TEST_F(LoadManifestTest, OverlyDeepKeysAreRejectedBeforeTheReader) {
  auto dotted = [](std::size_t parts) {
    std::string key = "a";
    for (std::size_t i = 1; i < parts; ++i) {
      key += i % 2 == 0 ? " . \"q\"" : ".a";
    }
    return key;
  };
  // Exactly 256 parts loads both as a table header and as a dotted key.
  const auto at_limit = load("[" + dotted(256) + "]\n" + dotted(256) + " = 1\n");
  EXPECT_TRUE(at_limit.ok()) << at_limit.error().message;

  for (const std::size_t parts : {257u, 200000u}) {
    const std::string header = "[scan]\n\t[" + dotted(parts) + "]\n";
    EXPECT_EQ(load(header).error().message,
              "manifest_error: cannot parse varnel.toml (line 2, column 3: a dotted key or table "
              "header has more than 256 parts\n    \t[" +
                  dotted(parts) + "]\n    \t ^\n)")
        << parts;
  }
}

// Errors raised by the TOML reader keep its own wording after the position: redefining a key or a
// table, and end of file inside an open array, reported on the array's own line.
TEST_F(LoadManifestTest, TomlReaderFailures) {
  const std::string prefix = "manifest_error: cannot parse varnel.toml (";
  expect_errors({
      {"key written twice", "[scan]\ngit = \"auto\"\ngit = \"off\"\n",
       prefix + "line 3, column 7: Error while parsing key-value pair: cannot redefine existing "
                "string 'git'\n"
                "    git = \"off\"\n"
                "          ^\n)"},
      {"table written twice", "[scan]\n[scan]\n",
       prefix + "line 2, column 1: Error while parsing table header: cannot redefine existing "
                "table 'scan'\n"
                "    [scan]\n"
                "    ^\n)"},
      {"missing value at the end", "[scan]\nroots = [\".\",\n",
       prefix + "line 2, column 15: Error while parsing array: encountered end-of-file\n"
                "    roots = [\".\",\n"
                "                  ^\n)"},
  });
}

} // namespace
} // namespace varnel::manifest
