// The varnel command-line tool: a table of subcommands over the library.

#include "change_command.hpp"
#include "support/invariant.hpp"

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

constexpr int exit_failed = 1;
constexpr int exit_usage = 2;

struct ChangeCompileOptions {
  std::vector<std::string> ids;
  bool json = false;
  std::string root = ".";
};

// Writes pieces of text to standard output, ending the whole with a line break, and keeps the
// first failure: a contract that did not reach its reader is a failure, never a success.
class StandardOutput {
public:
  void write(std::string_view text) {
    if (text.empty() || failed_) {
      return;
    }
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) {
      fail();
      return;
    }
    ends_line_ = text.back() == '\n';
  }

  // Ends the text with a line break unless it has one and flushes it; returns whether all of it
  // was written. A short write leaves the stream with nothing to flush, so both steps count.
  bool finish() {
    if (!ends_line_) {
      write("\n");
    }
    errno = 0;
    if (!failed_ && std::fflush(stdout) != 0) {
      fail();
    }
    return !failed_;
  }

  // Describes the first failure.
  const char *error() const { return error_ != 0 ? std::strerror(error_) : "write failed"; }

private:
  bool failed_ = false;
  int error_ = 0;
  bool ends_line_ = false;

  void fail() {
    failed_ = true;
    error_ = errno;
  }
};

int run_change_compile_command(const ChangeCompileOptions &options) {
  const auto format =
      options.json ? varnel::cli::ContractFormat::Json : varnel::cli::ContractFormat::Text;
  auto contract = varnel::cli::run_change_compile(options.root, options.ids);
  if (!contract.ok()) {
    std::fprintf(stderr, "varnel: %s\n", contract.error().c_str());
    return exit_failed;
  }
  StandardOutput out;
  varnel::cli::write_contract(*contract, format,
                              [&out](std::string_view text) { out.write(text); });
  if (!out.finish()) {
    std::fprintf(stderr, "varnel: cannot write to standard output: %s\n", out.error());
    return exit_failed;
  }
  return 0;
}

// Returns the first word left over where the innermost chosen command expects a subcommand: the
// word the user meant as one. Options left over are not words of this kind.
std::optional<std::string> unrecognized_subcommand(const CLI::App &app) {
  const CLI::App *level = &app;
  while (!level->get_subcommands().empty()) {
    level = level->get_subcommands().front();
  }
  const bool takes_subcommands = !level->get_subcommands(nullptr).empty();
  if (!takes_subcommands) {
    return std::nullopt;
  }
  for (const std::string &word : level->remaining()) {
    if (!word.starts_with('-')) {
      return word;
    }
  }
  return std::nullopt;
}

// Returns the usage error for the first "--flag=value" that gives a value to an option of
// `command` that takes none, which the parser would otherwise read as a yes or a no. The
// arguments after "--" are not options.
std::optional<std::string> flag_given_a_value(const CLI::App &command,
                                              const std::vector<std::string> &args) {
  for (const std::string &arg : args) {
    if (arg == "--") {
      break;
    }
    const std::size_t equals = arg.find('=');
    if (!arg.starts_with("--") || equals == std::string::npos) {
      continue;
    }
    const std::string name = arg.substr(2, equals - 2);
    for (const CLI::Option *option : command.get_options()) {
      if (option->get_items_expected_max() == 0 && option->check_lname(name)) {
        return fmt::format("--{} takes no value (given: {})", name, arg);
      }
    }
  }
  return std::nullopt;
}

} // namespace

int main(int argc, char **argv) {
#if defined(__GLIBC__) && defined(M_MXFAST)
  // A run builds and drops trees of many small blocks (the manifest's TOML, the evaluation's
  // records). glibc keeps such blocks apart when they are freed and merges all of them at the next
  // large request, a burst whose cost grows faster than the heap; merging each block as it is freed
  // makes a large manifest's run a fifth faster.
  mallopt(M_MXFAST, 0);
#endif
  // Named here so that messages and help say "varnel", not the path the tool was started by.
  CLI::App app{"varnel: trace requirements through a source repository", "varnel"};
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
    const std::optional<std::string> unknown = unrecognized_subcommand(app);
    if (unknown) {
      std::fprintf(stderr, "varnel: unrecognized subcommand '%s'\n", unknown->c_str());
    } else {
      std::fprintf(stderr, "varnel: %s\n", e.what());
    }
    std::fprintf(stderr, "Run with --help for more information.\n");
    return exit_usage;
  }
  if (compile->parsed()) {
    const std::vector<std::string> args(argv + std::min(argc, 1), argv + argc);
    if (const auto error = flag_given_a_value(*compile, args)) {
      std::fprintf(stderr, "varnel: %s\n", error->c_str());
      std::fprintf(stderr, "Run with --help for more information.\n");
      return exit_usage;
    }
  }

  try {
    return handler ? handler() : exit_usage;
  } catch (const varnel::InvariantViolation &e) {
    std::fprintf(stderr, "varnel: internal error: %s\n", e.what());
    return exit_failed;
  } catch (const std::exception &e) {
    std::fprintf(stderr, "varnel: %s\n", e.what());
    return exit_failed;
  }
}
