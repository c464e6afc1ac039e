/*
 * Runs the built tool (VARNEL_TOOL_PATH) as a child process, either in the example repository
 * (VARNEL_EXAMPLE_DIR) or in a temporary one, and checks its exit status, stdout and stderr
 * exactly. run_tool_program is the single launcher. run_tool and run_tool_in_shell build their
 * argument lists on top of it. The tests cover the JSON contract against the expected file, the
 * final line feed, help text, --root, unwritable output, a table of error cases, a manifest that
 * is not a regular file, and file names that are not UTF-8.
 */
#include "support/process.hpp"
#include "support/temp_dir.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <sys/stat.h>

namespace varnel {
namespace {

// A process that cannot be started counts as a non-fatal test failure. The function then returns a
// default-constructed ProcessOutput, so the calling test keeps running instead of dereferencing an
// error.
support::ProcessOutput run_tool_program(std::string program, std::vector<std::string> args,
                                        std::filesystem::path cwd) {
  auto output = support::run_process({std::move(program), std::move(args), std::move(cwd)});
  EXPECT_TRUE(output.ok()) << (output.ok() ? "" : output.error());
  // Moves the output out of the result rather than copying the captured texts.
  return output.ok() ? std::move(output).value() : support::ProcessOutput{};
}

support::ProcessOutput run_tool(std::vector<std::string> args, std::filesystem::path cwd) {
  return run_tool_program(VARNEL_TOOL_PATH, std::move(args), std::move(cwd));
}

// Runs `command` through sh with the tool's path as $0, for redirections the tool cannot make.
support::ProcessOutput run_tool_in_shell(const std::string &command, std::filesystem::path cwd) {
  // With `sh -c command arg`, the argument after the command becomes $0, so "$0" inside `command`
  // expands to the tool's path.
  return run_tool_program("sh", {"-c", command, VARNEL_TOOL_PATH}, std::move(cwd));
}

// Both sides are parsed before comparing, so key order and formatting do not matter; only stderr
// is compared as text.
TEST(ChangeCompileCommand, JsonContractOnStdoutMatchesTheExpectedContract) {
  const auto out = run_tool({"change", "compile", "REQ-LOGIN-001", "--json"}, VARNEL_EXAMPLE_DIR);
  EXPECT_TRUE(out.status.success());
  EXPECT_EQ(out.stderr_text, "");
  const auto actual = nlohmann::json::parse(out.stdout_text);
  EXPECT_EQ(actual.at("kind"), "changeContract");

  std::ifstream file(std::filesystem::path(VARNEL_EXAMPLE_DIR) / "expected-change-compile.json");
  EXPECT_EQ(actual, nlohmann::json::parse(file));
}

// The readable and JSON forms must each end in exactly one line feed. The size check keeps the
// index size() - 2 valid.
TEST(ChangeCompileCommand, OutputEndsWithExactlyOneLineFeed) {
  for (const std::vector<std::string> &args :
       std::vector<std::vector<std::string>>{{"change", "compile", "REQ-LOGIN-001", "--json"},
                                             {"change", "compile", "REQ-LOGIN-001"}}) {
    SCOPED_TRACE(::testing::PrintToString(args));
    const auto out = run_tool(args, VARNEL_EXAMPLE_DIR);
    EXPECT_TRUE(out.status.success());
    // Two bytes at least, so the second-to-last byte exists.
    ASSERT_GE(out.stdout_text.size(), 2u);
    EXPECT_EQ(out.stdout_text.back(), '\n');
    EXPECT_NE(out.stdout_text[out.stdout_text.size() - 2], '\n');
  }
}

// The usage line must say "varnel", and the full path the tool was started by must appear nowhere
// in stdout.
TEST(ChangeCompileCommand, HelpNamesTheToolNotThePathItWasStartedBy) {
  struct Case {
    std::vector<std::string> args;
    const char *usage_line;
  };
  const std::vector<Case> cases = {
      {{"--help"}, "Usage: varnel [OPTIONS] SUBCOMMAND\n"},
      {{"change", "--help"}, "Usage: varnel change [OPTIONS] SUBCOMMAND\n"},
      {{"change", "compile", "-h"}, "Usage: varnel change compile [OPTIONS] ids...\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const auto out = run_tool(c.args, VARNEL_EXAMPLE_DIR);
    EXPECT_EQ(out.status.code, 0);
    EXPECT_NE(out.stdout_text.find(c.usage_line), std::string::npos) << out.stdout_text;
    EXPECT_EQ(out.stdout_text.find(VARNEL_TOOL_PATH), std::string::npos) << out.stdout_text;
  }
}

// The working directory is an empty temporary one, so the requirement can only be found through
// --root. An unsatisfied requirement still exits with success and is listed in the readable
// output.
TEST(ChangeCompileCommand, RootOptionReplacesTheWorkingDirectory) {
  const testing::TempDir elsewhere;
  const auto out = run_tool({"change", "compile", "REQ-LOGOUT-001", "--root", VARNEL_EXAMPLE_DIR},
                            elsewhere.path());
  EXPECT_TRUE(out.status.success());
  EXPECT_NE(out.stdout_text.find("UNSATISFIED REQ-LOGOUT-001 impl\n"), std::string::npos)
      << out.stdout_text;
  EXPECT_NE(out.stdout_text.find("should missing_stage REQ-LOGOUT-001 impl"), std::string::npos)
      << out.stdout_text;
}

// Writes to /dev/full fail with "No space left on device". The tool must detect this, report it on
// stderr and exit 1 for both output formats.
TEST(ChangeCompileCommand, OutputThatCannotBeWrittenIsAFailure) {
  // The JSON contract and the readable view.
  for (const std::string format_option : {" --json", ""}) {
    SCOPED_TRACE(format_option);
    const auto out = run_tool_in_shell(
        "\"$0\" change compile REQ-LOGIN-001" + format_option + " > /dev/full", VARNEL_EXAMPLE_DIR);
    EXPECT_EQ(out.status.code, 1);
    EXPECT_EQ(out.stderr_text,
              "varnel: cannot write to standard output: No space left on device\n");
  }
}

// Where a case runs: the example repository, or a fresh one holding `manifest` (none when null).
enum class Repo { Example, Fresh };

// A row of the failure table. A null `manifest` means no varnel.toml is written into the fresh
// repository.
struct FailureCase {
  const char *name;
  std::vector<std::string> args;
  Repo repo;
  const char *manifest;
  int exit_code;
  // The whole text when it ends in a line feed, a prefix otherwise; "{dir}" stands for the
  // canonical path of the fresh repository.
  const char *stderr_text;
};

constexpr const char *more_information = "Run with --help for more information.\n";

// Replaces each "{dir}" in `text` with `dir`.
std::string with_dir(std::string text, const std::string &dir) {
  for (std::size_t at = text.find("{dir}"); at != std::string::npos; at = text.find("{dir}", at)) {
    text.replace(at, 5, dir);
    at += dir.size();
  }
  return text;
}

// Exit code 1 marks an error from the tool itself and 2 a usage error; stdout must be empty in
// every case. When several targets are undeclared, only the lexically smallest is named:
// REQ-ABC-001 ahead of REQ-ZED-001. A --root that does not exist is reported as the normalized
// path under the canonical repository directory.
TEST(ChangeCompileCommand, FailuresWriteOnlyToStderrWithTheirExitCode) {
  const std::vector<FailureCase> cases = {
      {"undeclared target",
       {"change", "compile", "REQ-NOPE-001"},
       Repo::Example,
       nullptr,
       1,
       "varnel: change compile error: requirement 'REQ-NOPE-001' is not declared in the "
       "manifest\n"},
      {"smallest undeclared target named",
       {"change", "compile", "REQ-ZED-001", "REQ-LOGIN-001", "REQ-ABC-001", "--json"},
       Repo::Example,
       nullptr,
       1,
       "varnel: change compile error: requirement 'REQ-ABC-001' is not declared in the "
       "manifest\n"},
      {"manifest error",
       {"change", "compile", "REQ-A-001"},
       Repo::Fresh,
       "[scan]\ngit = \"Auto\"\n",
       1,
       "varnel: manifest_error: scan git 'Auto' is not a valid strategy (expected auto or "
       "off)\n"},
      {"missing manifest",
       {"change", "compile", "REQ-A-001"},
       Repo::Fresh,
       nullptr,
       1,
       "varnel: manifest_error: cannot read varnel.toml (No such file or directory (os error "
       "2))\nhint: no varnel.toml in {dir}; run varnel in the repository root or name it with "
       "--root DIR\n"},
      {"missing manifest under a root that does not exist",
       {"change", "compile", "REQ-A-001", "--root", "./absent/../absent"},
       Repo::Fresh,
       nullptr,
       1,
       "varnel: manifest_error: cannot read varnel.toml (No such file or directory (os error "
       "2))\nhint: no varnel.toml in {dir}/absent; run varnel in the repository root or name "
       "it with --root DIR\n"},
      {"no target id", {"change", "compile", "--json"}, Repo::Example, nullptr, 2, "varnel: "},
      {"unknown option",
       {"change", "compile", "REQ-LOGIN-001", "--bogus"},
       Repo::Example,
       nullptr,
       2,
       "varnel: "},
      {"no subcommand", {}, Repo::Example, nullptr, 2, "varnel: "},
      {"no subcommand under change",
       {"change"},
       Repo::Example,
       nullptr,
       2,
       "varnel: A subcommand is required\nRun with --help for more information.\n"},
      {"unknown subcommand", {"frob"}, Repo::Example, nullptr, 2, "unrecognized subcommand 'frob'"},
      {"subcommand one level too high",
       {"compile", "REQ-X"},
       Repo::Example,
       nullptr,
       2,
       "unrecognized subcommand 'compile'"},
      {"unknown subcommand under change",
       {"change", "frobnicate"},
       Repo::Example,
       nullptr,
       2,
       "unrecognized subcommand 'frobnicate'"},
      {"unknown subcommand after an option",
       {"--bogus", "frob"},
       Repo::Example,
       nullptr,
       2,
       "unrecognized subcommand 'frob'"},
      {"json given false",
       {"change", "compile", "REQ-LOGIN-001", "--json=false"},
       Repo::Example,
       nullptr,
       2,
       "--json takes no value (given: --json=false)"},
      {"json given true",
       {"change", "compile", "REQ-LOGIN-001", "--json=true"},
       Repo::Example,
       nullptr,
       2,
       "--json takes no value (given: --json=true)"},
      {"json given nothing after the equals sign",
       {"change", "compile", "REQ-LOGIN-001", "--json="},
       Repo::Example,
       nullptr,
       2,
       "--json takes no value (given: --json=)"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // A temporary directory is made even for example-repository cases, because
    // std::filesystem::canonical below needs an existing path to resolve "{dir}".
    const testing::TempDir repo;
    if (c.manifest != nullptr) {
      repo.write("varnel.toml", c.manifest);
    }
    const std::filesystem::path cwd = c.repo == Repo::Example ? VARNEL_EXAMPLE_DIR : repo.path();
    const auto out = run_tool(c.args, cwd);
    EXPECT_EQ(out.status.kind, support::ExitStatus::Kind::Exited);
    EXPECT_EQ(out.status.code, c.exit_code);
    EXPECT_EQ(out.stdout_text, "");
    std::string expected =
        with_dir(c.stderr_text, std::filesystem::canonical(repo.path()).string());
    // A bare usage message such as "unrecognized subcommand 'frob'" becomes "varnel: unrecognized
    // subcommand 'frob'\n" followed by more_information, and is then compared in full. Texts that
    // start with "varnel: " but have no line feed stay prefixes.
    if (!expected.ends_with('\n') && !expected.starts_with("varnel: ")) {
      // A usage message without its frame: the tool's name before it, the hint after it.
      expected = "varnel: " + expected + "\n" + more_information;
    }
    if (expected.ends_with('\n')) {
      EXPECT_EQ(out.stderr_text, expected);
    } else {
      EXPECT_TRUE(out.stderr_text.starts_with(expected)) << out.stderr_text;
    }
  }
}

// Opening a FIFO for reading waits for a writer, and /dev/zero never reaches end of file. The test
// therefore relies on the tool rejecting both as non-regular files rather than reading them.
TEST(ChangeCompileCommand, AManifestThatIsNoRegularFileIsAReadError) {
  for (const char *kind : {"pipe", "endless device"}) {
    SCOPED_TRACE(kind);
    const testing::TempDir repo;
    const std::filesystem::path manifest = repo.path() / "varnel.toml";
    if (std::string_view(kind) == "pipe") {
      ASSERT_EQ(::mkfifo(manifest.c_str(), 0600), 0);
    } else {
      std::filesystem::create_symlink("/dev/zero", manifest);
    }
    const auto out = run_tool({"change", "compile", "REQ-A-001"}, repo.path());
    EXPECT_EQ(out.status.code, 1);
    EXPECT_EQ(out.stderr_text,
              "varnel: manifest_error: cannot read varnel.toml (not a regular file)\n");
  }
}

// Three file names carry bytes that are not UTF-8. The one whose decoded form is unique is
// annotated normally. The two that decode to the same shown name are each reported as a
// scan_error, with the original bytes escaped in the message. The outcome must be the same for
// both git strategies, and git init makes the directory a repository for "auto".
TEST(ChangeCompileCommand, FilesWhoseNamesAreNotUtf8AreAnnotatedOrReported) {
  const std::string replacement = "\xEF\xBF\xBD";
  const std::string function = "fn f() {\n    // [impl->REQ-A-001]\n}\n";
  for (const char *strategy : {"auto", "off"}) {
    SCOPED_TRACE(strategy);
    const testing::TempDir repo;
    repo.write("varnel.toml", fmt::format("[scan]\ngit = \"{}\"\n\n[[requirements]]\n"
                                          "id = \"REQ-A-001\"\nrequired_stages = [\"impl\"]\n",
                                          strategy));
    repo.write("src/caf\xE9.rs", function);
    repo.write("src/a\xFF.rs", function);
    repo.write("src/a\xFE.rs", function);
    ASSERT_TRUE(run_tool_program("git", {"init", "-q"}, repo.path()).status.success());

    const auto out = run_tool({"change", "compile", "REQ-A-001", "--json"}, repo.path());
    EXPECT_EQ(out.stderr_text, "");
    // JSON text must be UTF-8, so the names appear decoded; the parser checks it is.
    const auto contract = nlohmann::json::parse(out.stdout_text);
    ASSERT_EQ(contract.at("contextFiles").size(), 1u);
    const auto &file = contract.at("contextFiles").at(0);
    EXPECT_EQ(file.at("path"), "src/caf" + replacement + ".rs");
    EXPECT_EQ(file.at("resolution"), "syntactic");
    EXPECT_EQ(file.at("tags").at(0).at("enclosingSymbol"), "f");
    std::vector<std::string> errors;
    // Collects every scan_error as "path: message". The expected order puts the \xFE name before
    // the \xFF name.
    for (const auto &finding : contract.at("findings")) {
      if (finding.at("code") == "scan_error") {
        errors.push_back(finding.at("path").get<std::string>() + ": " +
                         finding.at("message").get<std::string>());
      }
    }
    const std::string shown = "src/a" + replacement + ".rs";
    EXPECT_EQ(errors,
              (std::vector<std::string>{
                  shown + ": name \"src/a\\xFE.rs\" is not valid UTF-8 and reads the same as "
                          "another name",
                  shown + ": name \"src/a\\xFF.rs\" is not valid UTF-8 and reads the same as "
                          "another name"}));
  }
}

} // namespace
} // namespace varnel
