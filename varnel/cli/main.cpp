// The varnel command-line tool: a table of subcommands over the library.

#include "change_command.hpp"
#include "support/invariant.hpp"

#include <CLI/CLI.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

struct ChangeCompileOptions {
  std::vector<std::string> ids;
  bool json = false;
  std::string root = ".";
};

int run_change_compile_command(const ChangeCompileOptions &options) {
  const auto format =
      options.json ? varnel::cli::ContractFormat::Json : varnel::cli::ContractFormat::Text;
  auto result = varnel::cli::run_change_compile(options.root, options.ids, format);
  if (!result.ok()) {
    std::fprintf(stderr, "varnel: %s\n", result.error().c_str());
    return kExitFailed;
  }
  std::string &text = result.value();
  if (text.empty() || text.back() != '\n') {
    text += '\n';
  }
  // A short write leaves the stream with nothing to flush, so both steps are checked: a contract
  // that did not reach its reader is a failure, never a success.
  errno = 0;
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  const int write_error = errno;
  const bool flushed = std::fflush(stdout) == 0;
  if (!written || !flushed) {
    const int error = !written ? write_error : errno;
    std::fprintf(stderr, "varnel: cannot write to standard output: %s\n",
                 error != 0 ? std::strerror(error) : "write failed");
    return kExitFailed;
  }
  return 0;
}

} // namespace

int main(int argc, char **argv) {
  CLI::App app{"varnel: trace requirements through a source repository"};
  app.require_subcommand(1);

  // Each subcommand row: where it hangs, and what runs when it was chosen.
  std::function<int()> handler;

  auto *change = app.add_subcommand("change", "Work with change contracts");
  change->require_subcommand(1);

  ChangeCompileOptions compile_options;
  auto *compile =
      change->add_subcommand("compile", "Compile the change contract for target requirements");
  compile->add_option("ids", compile_options.ids, "Target requirement ids (REQ-...)")->required();
  compile->add_flag("--json", compile_options.json, "Write the contract as JSON");
  compile->add_option("--root", compile_options.root,
                      "Repository root holding varnel.toml (default: the current directory)");
  compile->callback([&] { handler = [&] { return run_change_compile_command(compile_options); }; });

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp &e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp &e) {
    return app.exit(e);
  } catch (const CLI::ParseError &e) {
    std::fprintf(stderr, "varnel: %s\n", e.what());
    std::fprintf(stderr, "Run with --help for more information.\n");
    return kExitUsage;
  }

  try {
    return handler ? handler() : kExitUsage;
  } catch (const varnel::InvariantViolation &e) {
    std::fprintf(stderr, "varnel: internal error: %s\n", e.what());
    return kExitFailed;
  } catch (const std::exception &e) {
    std::fprintf(stderr, "varnel: %s\n", e.what());
    return kExitFailed;
  }
}
