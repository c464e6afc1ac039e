/*
 * Turns the arguments after the program name into RunOptions in one pass, then works out the
 * thread count and the help text. Long options are looked up in a table that says whether each
 * takes a value, given after '=' or as the next argument; short options are bundled letters.
 * Options whose final value depends on others anywhere on the line are gathered in Pending and
 * resolved only after the loop, so their order on the line does not matter.
 */
#include "harness/options.hpp"

#include <fmt/format.h>

#include <charconv>
#include <thread>

namespace varnel::harness {

namespace {

enum class TakesValue { No, Yes };

struct OptionSpec {
  std::string_view name;
  TakesValue takes_value;
};

// Names are stored without the leading dashes; a name missing here is rejected before apply_option
// sees it, and both spellings of nocapture are accepted.
constexpr OptionSpec long_options[] = {
    {"include-ignored", TakesValue::No},
    {"ignored", TakesValue::No},
    {"exact", TakesValue::No},
    {"skip", TakesValue::Yes},
    {"list", TakesValue::No},
    {"test-threads", TakesValue::Yes},
    {"nocapture", TakesValue::No},
    {"no-capture", TakesValue::No},
    {"show-output", TakesValue::No},
    {"quiet", TakesValue::No},
    {"color", TakesValue::Yes},
    {"format", TakesValue::Yes},
    {"help", TakesValue::No},
};

// Linear search; returns null for a name not in the table.
const OptionSpec *find_long_option(std::string_view name) {
  for (const OptionSpec &spec : long_options) {
    if (spec.name == name) {
      return &spec;
    }
  }
  return nullptr;
}

// Accepts only a nonzero number that uses all of `text`: "4" gives 4, while "", "0", "4x", "-3"
// and a value too large for size_t give nothing.
std::optional<std::size_t> parse_positive(std::string_view text) {
  std::size_t value = 0;
  const char *end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc{} || stop != end || value == 0) {
    return std::nullopt;
  }
  return value;
}

// Collects options whose final value depends on others seen later on the line.
struct Pending {
  bool quiet = false;
  std::optional<ReportFormat> format;
  bool ignored = false;
  bool include_ignored = false;
  bool help = false;
  bool list = false;
};

// Sets what each option decides on its own straight into `options`, where a later occurrence
// overwrites an earlier one and each --skip adds a filter; `value` is empty for options without
// one. Returns true, or the error for a bad value.
Result<bool, std::string> apply_option(std::string_view name, std::string_view value,
                                       RunOptions &options, Pending &pending) {
  if (name == "include-ignored") {
    pending.include_ignored = true;
  } else if (name == "ignored") {
    pending.ignored = true;
  } else if (name == "exact") {
    options.match = NameMatch::Exact;
  } else if (name == "skip") {
    options.skips.emplace_back(value);
  } else if (name == "list") {
    pending.list = true;
  } else if (name == "test-threads") {
    const auto threads = parse_positive(value);
    if (!threads) {
      return Err{fmt::format("argument for --test-threads must be a number > 0 (was {})", value)};
    }
    options.test_threads = threads;
  } else if (name == "nocapture" || name == "no-capture") {
    options.capture = Capture::Off;
  } else if (name == "show-output") {
    options.show_output = ShowOutput::Yes;
  } else if (name == "quiet") {
    pending.quiet = true;
  } else if (name == "color") {
    if (value == "auto") {
      options.color = ColorChoice::Auto;
    } else if (value == "always") {
      options.color = ColorChoice::Always;
    } else if (value == "never") {
      options.color = ColorChoice::Never;
    } else {
      return Err{
          fmt::format("argument for --color must be auto, always, or never (was {})", value)};
    }
  } else if (name == "format") {
    if (value == "pretty") {
      pending.format = ReportFormat::Pretty;
    } else if (value == "terse") {
      pending.format = ReportFormat::Terse;
    } else {
      return Err{fmt::format("argument for --format must be pretty or terse (was {})", value)};
    }
  } else if (name == "help") {
    pending.help = true;
  }
  return true;
}

} // namespace

Result<RunOptions, std::string> parse_options(std::span<const std::string> args) {
  RunOptions options;
  Pending pending;
  bool options_ended = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    // A lone "-", anything not starting with '-', and every argument after "--" is a filter, so
    // "-- --exact" adds the filter "--exact".
    if (options_ended || arg == "-" || !arg.starts_with('-')) {
      options.filters.emplace_back(arg);
      continue;
    }
    if (arg == "--") {
      options_ended = true;
      continue;
    }
    // Short options may be bundled: "-qh" sets both, while "-qx" fails on 'x' even though 'q' was
    // valid.
    if (!arg.starts_with("--")) {
      for (const char letter : arg.substr(1)) {
        if (letter == 'h') {
          pending.help = true;
        } else if (letter == 'q') {
          pending.quiet = true;
        } else {
          return Err{fmt::format("Unrecognized option: '{}'", letter)};
        }
      }
      continue;
    }
    // For "--color=never" the name is "color" and the value "never"; without '=' the search gives
    // npos and the name is the whole body.
    const std::string_view body = arg.substr(2);
    const std::size_t equals = body.find('=');
    const std::string_view name = body.substr(0, equals);
    const OptionSpec *spec = find_long_option(name);
    if (spec == nullptr) {
      return Err{fmt::format("Unrecognized option: '{}'", name)};
    }
    std::string_view value;
    if (equals != std::string_view::npos) {
      if (spec->takes_value == TakesValue::No) {
        return Err{fmt::format("Option '{}' does not take an argument", name)};
      }
      value = body.substr(equals + 1);
    } else if (spec->takes_value == TakesValue::Yes) {
      if (i + 1 >= args.size()) {
        return Err{fmt::format("Argument to option '{}' missing", name)};
      }
      // The next argument is taken as the value even when it starts with '-': "--skip --exact"
      // skips names containing "--exact".
      value = args[++i];
    }
    VARNEL_TRY(apply_option(name, value, options, pending));
  }

  // Checked after the loop, so the conflict is found in either order.
  if (pending.ignored && pending.include_ignored) {
    return Err{std::string("the options --ignored and --include-ignored cannot be used together")};
  }
  options.run_ignored = pending.include_ignored ? RunIgnored::Yes
                        : pending.ignored       ? RunIgnored::Only
                                                : RunIgnored::No;
  // An explicit --format wins over --quiet wherever each appears: "--format pretty -q" stays
  // Pretty.
  options.format =
      pending.format.value_or(pending.quiet ? ReportFormat::Terse : ReportFormat::Pretty);
  // Help outranks list, and list outranks running.
  options.mode = pending.help ? RunMode::Help : pending.list ? RunMode::List : RunMode::Run;
  return options;
}

Result<std::size_t, std::string> resolve_thread_count(const RunOptions &options,
                                                      const char *env_value) {
  // Taken as is, because parse_positive has already rejected zero.
  if (options.test_threads) {
    return *options.test_threads;
  }
  if (env_value != nullptr) {
    const auto threads = parse_positive(env_value);
    if (!threads) {
      return Err{
          fmt::format("VARNEL_TEST_THREADS is `{}`, should be a positive integer", env_value)};
    }
    return *threads;
  }
  // hardware_concurrency may return 0 when the count is unknown; one thread is used then.
  const unsigned processors = std::thread::hardware_concurrency();
  return processors == 0 ? std::size_t{1} : std::size_t{processors};
}

std::string usage_text(std::string_view program) {
  // The text is a raw string literal, so its line breaks and indentation print as written; only
  // `{}` is replaced, by `program`.
  return fmt::format(R"(Usage: {} [OPTIONS] [FILTERS...]

Runs the checks whose names contain one of FILTERS, or every check when none is given.

Options:
        --include-ignored   Run ignored and not ignored checks
        --ignored           Run only ignored checks
        --exact             Select only checks whose names equal a filter exactly
        --skip FILTER       Skip checks whose names contain FILTER (may be repeated)
        --list              List the selected checks instead of running them
        --test-threads N    Run N checks at once (default: the environment variable
                            VARNEL_TEST_THREADS, else the number of logical processors)
        --nocapture, --no-capture
                            Let checks write straight to standard output and error
        --show-output       Show the captured output of passing checks too
    -q, --quiet             Print one character per check (same as --format terse)
        --color auto|always|never
                            Color the results (auto: when standard output is a terminal)
        --format pretty|terse
                            One line per check, or one character per check
    -h, --help              Print this help
)",
                     program);
}

} // namespace varnel::harness
