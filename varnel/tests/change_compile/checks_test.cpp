// Runs the five checks, built against a package directory and a tool path of the test's choosing,
// over fixture repositories and a stand-in tool, and pins the messages they fail with.

#include "change_compile/check_locations.hpp"
#include "change_compile/checks.hpp"
#include "harness/failure.hpp"
#include "manifest/manifest.hpp"
#include "support/process.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
// These two strings back the functions declared in check_locations.hpp. Because the checks read
// them through VARNEL_PACKAGE_DIR and VARNEL_TOOL_PATH, a check sees whatever the current
// fixture's SetUp stored.
std::string package_dir_for_checks;
std::string tool_path_for_checks;
} // namespace

// Each function returns a reference, so the value is read at the moment the check runs, not when
// the check was built.
const std::string &varnel_test_package_dir() { return package_dir_for_checks; }
const std::string &varnel_test_tool_path() { return tool_path_for_checks; }

namespace {

using varnel::harness::CheckDescriptor;

// These names must match the check table exactly, since find_check matches by string equality.
constexpr std::string_view fixture_check = "fixture_contract_matches_expected_change_compile_json";
constexpr std::string_view incomplete_check =
    "incomplete_target_yields_unsatisfied_obligation_and_missing_stage";
constexpr std::string_view multi_check =
    "multi_target_contract_narrows_related_to_remaining_requirements";
constexpr std::string_view zero_check = "compile_exits_zero_with_contract_on_stdout";
constexpr std::string_view nonzero_check = "compile_exits_nonzero_for_undeclared_target_id";

// The search is linear over the table. An unknown name throws logic_error, which is not a
// CheckFailure, so run_check lets it escape and the test errors out instead of reporting a check
// message.
const CheckDescriptor &find_check(std::string_view name) {
  for (const CheckDescriptor &check : varnel::change_compile::change_compile_checks()) {
    if (check.name == name) {
      return check;
    }
  }
  throw std::logic_error("no check named " + std::string(name));
}

// Runs the named check and returns its failure, or nullopt when it passed.
std::optional<varnel::harness::detail::CheckFailure> run_check(std::string_view name) {
  // Only CheckFailure is caught. Any other exception thrown by a check propagates to the test.
  try {
    find_check(name).entry();
  } catch (const varnel::harness::detail::CheckFailure &failure) {
    return failure;
  }
  return std::nullopt;
}

// The failure is reduced to its message, so tests compare against nullopt for a pass or against
// the exact failure text.
std::optional<std::string> check_message(std::string_view name) {
  const auto failure = run_check(name);
  return failure ? std::optional<std::string>(failure->message) : std::nullopt;
}

// Binary mode writes the bytes as given, so test inputs such as 0xFF and exact line breaks reach
// the file unchanged. Parent directories are created first, so nested paths like tool/stdout work.
void write_file(const fs::path &path, std::string_view text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

std::string read_file(const fs::path &path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

void git_init(const fs::path &dir) {
  const auto result = varnel::support::run_process({"git", {"init", "-q"}, dir});
  ASSERT_TRUE(result.ok() && result->status.success()) << "git init failed in " << dir;
}

// Gives each test a fresh directory holding a package directory, the example repository beside it
// and a stand-in for the tool; the directory is kept when the test fails.
class CheckSuiteTest : public testing::Test {
protected:
  // Only the package directory is created here. The tool path stays absent until install_tool
  // writes it, which the missing-tool test relies on.
  void SetUp() override {
    fs::create_directories(base_ / "varnel");
    package_dir_for_checks = (base_ / "varnel").string();
    tool_path_for_checks = (base_ / "fake-varnel").string();
  }

  fs::path example() const { return base_ / "example"; }

  // Copies the real example repository, as a fresh git work tree, into the fixture.
  void copy_real_example() {
    // VARNEL_EXAMPLE_DIR comes from the build, and the recursive copy creates example() beneath
    // the fixture's base directory.
    fs::copy(VARNEL_EXAMPLE_DIR, example(), fs::copy_options::recursive);
    git_init(example());
  }

  // Writes a small example: REQ-LOGOUT-001 requires `logout_stages`, and one Markdown file holds
  // `tags`.
  void write_small_example(std::string_view logout_stages, std::string_view tags) {
    // Three of the four requirements need only doc, so the tags text alone decides which of them
    // are complete or appear in the same file as the targets.
    write_file(example() / "varnel.toml",
               "[[requirements]]\nid = \"REQ-LOGIN-001\"\nrequired_stages = [\"doc\"]\n\n"
               "[[requirements]]\nid = \"REQ-LOGOUT-001\"\nrequired_stages = " +
                   std::string(logout_stages) +
                   "\n\n[[requirements]]\nid = \"REQ-AUDIT-001\"\nrequired_stages = [\"doc\"]\n\n"
                   "[[requirements]]\nid = \"REQ-OTHER-001\"\nrequired_stages = [\"doc\"]\n");
    write_file(example() / "notes.md", tags);
    git_init(example());
  }

  // Installs a stand-in tool that records how it was started and then writes `out` and `err` and
  // exits with `status`.
  void install_tool(std::string_view out, std::string_view err, int status) {
    // The script replays stdout and stderr with cat from these files, so arbitrary bytes pass
    // through without any shell quoting.
    write_file(base_ / "tool" / "stdout", out);
    write_file(base_ / "tool" / "stderr", err);
    const std::string tool_dir = (base_ / "tool").string();
    // The tool directory is embedded in single quotes, so its path must not contain a single
    // quote. The script records one argument per line, the physical working directory, and the
    // file behind descriptor 0 as read through /proc, before it replays its outputs.
    write_file(tool_path_for_checks, "#!/bin/sh\n"
                                     "d='" +
                                         tool_dir +
                                         "'\n"
                                         "printf '%s\\n' \"$@\" > \"$d/args\"\n"
                                         "pwd -P > \"$d/cwd\"\n"
                                         "readlink /proc/self/fd/0 > \"$d/stdin\"\n"
                                         "cat \"$d/stdout\"\n"
                                         "cat \"$d/stderr\" >&2\n"
                                         "exit " +
                                         std::to_string(status) + "\n");
    // owner_all includes execute permission, so the script can be started directly through its #!
    // line.
    fs::permissions(tool_path_for_checks, fs::perms::owner_all);
  }

  // This reads one of the args, cwd or stdin recordings left by the most recent tool run.
  std::string recorded(std::string_view what) const { return read_file(base_ / "tool" / what); }

  // dir_ is declared before base_, so it is constructed first and base_ can be initialised from
  // its path.
  varnel::testing::TempDir dir_;
  fs::path base_ = dir_.path();
};

TEST(CheckTable, HoldsTheFiveChecksSortedWithTheirPositions) {
  std::vector<std::string> names;
  for (const CheckDescriptor &check : varnel::change_compile::change_compile_checks()) {
    names.emplace_back(check.name);
    EXPECT_EQ(check.ignored, varnel::harness::Ignored::No);
    EXPECT_EQ(check.should_fail, varnel::harness::ShouldFail::No);
    EXPECT_EQ(check.source_file, "change_compile/checks.cpp");
    // The position must name the check where it is defined.
    std::ifstream source(fs::path(VARNEL_SOURCE_PACKAGE_DIR) / check.source_file);
    std::string line;
    for (std::uint32_t number = 0; number < check.line; ++number) {
      std::getline(source, line);
    }
    // This guard keeps the substring start inside the line. A missing "(" then shows up as an
    // inequality instead of an exception.
    ASSERT_GE(line.size(), check.column - 1 + check.name.size()) << check.name;
    EXPECT_EQ(line.substr(check.column - 1, check.name.size() + 1), std::string(check.name) + "(")
        << check.name << " at line " << check.line;
  }
  // The expected order is plain string order of the names, which puts both compile_exits checks
  // first.
  EXPECT_EQ(names,
            (std::vector<std::string>{std::string(nonzero_check), std::string(zero_check),
                                      std::string(fixture_check), std::string(incomplete_check),
                                      std::string(multi_check)}));
}

// These three checks call the library directly and start no tool, so an untouched copy of the
// example must satisfy all of them.
TEST_F(CheckSuiteTest, LibraryChecksPassOnTheExampleRepository) {
  copy_real_example();
  for (const std::string_view name : {fixture_check, incomplete_check, multi_check}) {
    EXPECT_EQ(check_message(name), std::nullopt) << name;
  }
}

// In each failure message, left is the contract the check computed, which equals the original
// file, and right is the rewritten expected file, both dumped compactly.
TEST_F(CheckSuiteTest, FixtureCheckComparesTheExpectedFileStructurally) {
  copy_real_example();
  const fs::path expected_path = example() / "expected-change-compile.json";
  const std::string original_text = read_file(expected_path);
  const nlohmann::json original = nlohmann::json::parse(original_text);
  ASSERT_TRUE(original.is_object() && original.contains("schemaVersion"));
  const std::string assertion = "assertion `left == right` failed\n  left: ";

  // Other member order and indentation: still equal.
  write_file(expected_path, original.dump(4));
  EXPECT_EQ(check_message(fixture_check), std::nullopt);

  nlohmann::json extra = original;
  extra["extra"] = 1;
  write_file(expected_path, extra.dump(2));
  EXPECT_EQ(check_message(fixture_check),
            assertion + original.dump() + "\n right: " + extra.dump());

  nlohmann::json fraction = original;
  // Replacing the integer 1 with the float 1.0 must count as a difference, so the comparison has
  // to tell number kinds apart.
  fraction["schemaVersion"] = 1.0;
  write_file(expected_path, fraction.dump(2));
  EXPECT_EQ(check_message(fixture_check),
            assertion + original.dump() + "\n right: " + fraction.dump());

  nlohmann::json missing = original;
  missing.erase("kind");
  write_file(expected_path, missing.dump(2));
  EXPECT_EQ(check_message(fixture_check),
            assertion + original.dump() + "\n right: " + missing.dump());
}

// Each case wraps the read or parse error in the same unwrap message. The file is removed first,
// so the nullopt case leaves no file at all.
TEST_F(CheckSuiteTest, FixtureCheckFailsOnAnUnreadableExpectedFile) {
  copy_real_example();
  const fs::path expected_path = example() / "expected-change-compile.json";
  struct Case {
    std::optional<std::string> content;
    std::string message;
  };
  const std::vector<Case> cases = {
      {std::nullopt, "called `unwrap()` on an error result: \"No such file or directory (os "
                     "error 2)\""},
      {"{\"kind\": \xff}", "called `unwrap()` on an error result: \"stream did not contain "
                           "valid UTF-8\""},
      {"no json here",
       "called `unwrap()` on an error result: \"[json.exception.parse_error.101] parse error at "
       "line 1, column 2: syntax error while parsing value - invalid literal; last read: 'no'\""},
  };
  for (const Case &c : cases) {
    fs::remove(expected_path);
    if (c.content) {
      write_file(expected_path, *c.content);
    }
    EXPECT_EQ(check_message(fixture_check), c.message);
  }
}

TEST_F(CheckSuiteTest, LibraryChecksFailWhenTheManifestDoesNotLoad) {
  // The header's missing second bracket makes the manifest fail to load. The expected text is
  // built from the same error's debug_form, so only its prefix is pinned here.
  write_file(example() / "varnel.toml", "[[requirements]\n");
  const auto loaded = varnel::manifest::load_manifest(example());
  ASSERT_FALSE(loaded.ok());
  const std::string expected = "manifest loads: " + varnel::manifest::debug_form(loaded.error());
  EXPECT_TRUE(expected.starts_with("manifest loads: ManifestError(\"manifest_error: ")) << expected;
  for (const std::string_view name : {fixture_check, incomplete_check, multi_check}) {
    const auto failure = run_check(name);
    ASSERT_TRUE(failure.has_value()) << name;
    EXPECT_EQ(failure->message, expected) << name;
    // The failure names the check's own first step, not the shared set-up.
    EXPECT_EQ(failure->line, find_check(name).line + 1) << name;
  }
}

// A nullopt message means the named check is expected to pass.
struct SmallExampleCase {
  std::string label;
  std::string logout_stages;
  std::string tags;
  std::string_view check;
  std::optional<std::string> message;
};

// For the incomplete check, listing impl twice yields two unsatisfied obligations where it expects
// one. For the multi check, the targets include REQ-LOGIN-001 and REQ-LOGOUT-001. Because every
// tag lives in notes.md, each other tagged requirement counts as related, and the check expects
// exactly REQ-AUDIT-001.
TEST_F(CheckSuiteTest, ObligationAndRelatedChecksAssertOnTheContract) {
  const std::string all_docs = "[doc->REQ-LOGIN-001] [doc->REQ-LOGOUT-001] [doc->REQ-AUDIT-001]\n";
  const std::vector<SmallExampleCase> cases = {
      {"impl missing", R"(["doc", "impl"])", all_docs, incomplete_check, std::nullopt},
      {"impl named twice", R"(["doc", "impl", "impl"])", all_docs, incomplete_check,
       "assertion `left == right` failed\n  left: 2\n right: 1"},
      {"every stage done", R"(["doc", "impl"])", all_docs + "[impl->REQ-LOGOUT-001]\n",
       incomplete_check, "assertion `left == right` failed\n  left: 0\n right: 1"},
      {"another stage missing", R"(["doc", "unit"])", all_docs, incomplete_check,
       "assertion `left == right` failed\n  left: \"unit\"\n right: \"impl\""},
      {"one related", R"(["doc"])", all_docs, multi_check, std::nullopt},
      {"two related", R"(["doc"])", all_docs + "[doc->REQ-OTHER-001]\n", multi_check,
       "assertion `left == right` failed\n  left: [\"REQ-AUDIT-001\", \"REQ-OTHER-001\"]\n"
       " right: [\"REQ-AUDIT-001\"]"},
      {"nothing related", R"(["doc"])", "[doc->REQ-LOGIN-001] [doc->REQ-LOGOUT-001]\n", multi_check,
       "assertion `left == right` failed\n  left: []\n right: [\"REQ-AUDIT-001\"]"},
  };
  for (const SmallExampleCase &c : cases) {
    // The example is rebuilt from nothing for each case, so no earlier case's files or git state
    // carry over.
    fs::remove_all(example());
    write_small_example(c.logout_stages, c.tags);
    EXPECT_EQ(check_message(c.check), c.message) << c.label;
  }
}

TEST_F(CheckSuiteTest, LibraryChecksFailWhenATargetIsNotDeclared) {
  // Only REQ-LOGIN-001 is declared, so both checks fail when compile_change rejects the target
  // REQ-LOGOUT-001.
  write_file(example() / "varnel.toml", "[[requirements]]\nid = \"REQ-LOGIN-001\"\n");
  EXPECT_EQ(check_message(incomplete_check),
            "called `unwrap()` on an error result: \"change compile error: requirement "
            "'REQ-LOGOUT-001' is not declared in the manifest\"");
  EXPECT_EQ(check_message(multi_check),
            "called `unwrap()` on an error result: \"change compile error: requirement "
            "'REQ-LOGOUT-001' is not declared in the manifest\"");
}

struct ToolCase {
  std::string label;
  std::string out;
  std::string err;
  int status;
  std::string_view check;
  std::optional<std::string> message;
};

// The zero-exit check trims surrounding white space, ignores stderr and accepts non-UTF-8 bytes
// inside strings. A kind that is missing, or output that is not an object, reads as null. Trailing
// text, a byte order mark or empty output fails parsing. The nonzero check accepts any non-zero
// status but needs stdout exactly empty, so even a lone line break fails. It also searches stderr
// for the ID case-sensitively, even among invalid bytes.
TEST_F(CheckSuiteTest, CommandLineChecksAssertOnStatusAndOutputs) {
  // The tool is started inside the example directory, so that directory must exist even though
  // nothing is written into it.
  fs::create_directories(example());
  const std::string contract = "{\n  \"kind\": \"changeContract\"\n}";
  const std::string kind_failed = "assertion `left == right` failed\n  left: ";
  const std::vector<ToolCase> cases = {
      {"contract", contract + "\n", "", 0, zero_check, std::nullopt},
      {"contract with white space", "\n " + contract + " \n\n", "note\n", 0, zero_check,
       std::nullopt},
      {"bytes that are not UTF-8", "{\"kind\": \"changeContract\", \"x\": \"\xff\xfe\"}", "", 0,
       zero_check, std::nullopt},
      {"exit one", contract, "", 1, zero_check, "expected exit zero"},
      {"another kind", "{\"kind\": \"traceReport\"}", "", 0, zero_check,
       kind_failed + "\"traceReport\"\n right: \"changeContract\""},
      {"kind not a string", "{\"kind\": 1}", "", 0, zero_check,
       kind_failed + "1\n right: \"changeContract\""},
      {"no kind", "{}", "", 0, zero_check, kind_failed + "null\n right: \"changeContract\""},
      {"not an object", "[\"changeContract\"]", "", 0, zero_check,
       kind_failed + "null\n right: \"changeContract\""},
      {"text after the contract", contract + "\ndone\n", "", 0, zero_check,
       "called `unwrap()` on an error result: \"[json.exception.parse_error.101] parse error at "
       "line 4, column 1: syntax error while parsing value - invalid literal; last read: "
       "'\\\"changeContract\\\"<U+000A>}<U+000A>d'; expected end of input\""},
      {"byte order mark before the contract", "\xEF\xBB\xBF" + contract, "", 0, zero_check,
       "called `unwrap()` on an error result: \"parse error at line 1, column 1: byte order mark "
       "before the value\""},
      {"empty output", "", "", 0, zero_check,
       "called `unwrap()` on an error result: \"[json.exception.parse_error.101] parse error at "
       "line 1, column 1: syntax error while parsing value - unexpected end of input; expected "
       "'[', '{', or a literal\""},
      {"id named", "", "change compile error: requirement 'REQ-NOPE-001' is not declared\n", 1,
       nonzero_check, std::nullopt},
      {"id among bad bytes", "", "\xffREQ-NOPE-001\xfe", 2, nonzero_check, std::nullopt},
      {"exit zero", "", "REQ-NOPE-001", 0, nonzero_check, "expected non-zero exit"},
      {"a lone line break", "\n", "REQ-NOPE-001", 1, nonzero_check,
       "no contract document on stdout"},
      {"id in other case", "", "req-nope-001", 1, nonzero_check,
       "assertion failed: stderr_text.find(\"REQ-NOPE-001\") != std::string::npos"},
  };
  // Each case overwrites the script and its output files, so no recording or output from an
  // earlier case survives.
  for (const ToolCase &c : cases) {
    install_tool(c.out, c.err, c.status);
    EXPECT_EQ(check_message(c.check), c.message) << c.label;
  }
}

// pwd -P resolves symbolic links, so the recorded directory is compared with the canonical example
// path. The zero-exit check adds --json, while the nonzero check passes only the undeclared ID.
TEST_F(CheckSuiteTest, ToolRunsInTheExampleWithTheCheckArgumentsAndNoInput) {
  fs::create_directories(example());
  install_tool("{\"kind\": \"changeContract\"}", "", 0);
  ASSERT_EQ(check_message(zero_check), std::nullopt);
  EXPECT_EQ(recorded("args"), "change\ncompile\nREQ-LOGIN-001\n--json\n");
  EXPECT_EQ(recorded("cwd"), fs::canonical(example()).string() + "\n");
  EXPECT_EQ(recorded("stdin"), "/dev/null\n");

  install_tool("", "REQ-NOPE-001", 1);
  ASSERT_EQ(check_message(nonzero_check), std::nullopt);
  EXPECT_EQ(recorded("args"), "change\ncompile\nREQ-NOPE-001\n");
}

// No tool is installed, so starting the fake-varnel path fails and the message embeds that exact
// path.
TEST_F(CheckSuiteTest, MissingToolFailsBothCommandLineChecksAtTheirOwnStep) {
  fs::create_directories(example());
  const std::string expected = "binary runs: \"failed to start " + tool_path_for_checks +
                               ": No such file or directory (os error 2)\"";
  const std::string source =
      read_file(fs::path(VARNEL_SOURCE_PACKAGE_DIR) / "change_compile" / "checks.cpp");
  for (const std::string_view name : {zero_check, nonzero_check}) {
    const auto failure = run_check(name);
    ASSERT_TRUE(failure.has_value()) << name;
    EXPECT_EQ(failure->message, expected);
    // The failure names the check's own step, the line below its name.
    EXPECT_EQ(failure->file, "change_compile/checks.cpp");
    EXPECT_EQ(failure->line, find_check(name).line + 1) << name;
  }
}

} // namespace
