#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Fails when a file of one module includes a header of a module it may not use, so that the
// modules keep depending in one direction and none of them grows into a knot with another.
namespace varnel::layering {
namespace {

namespace fs = std::filesystem;

// Each module with the modules its files may include besides its own. The pipeline runs
// manifest -> scan -> trace -> output -> change; symbols sits beside it and knows only file types,
// and change is the one place that joins the two. The harness runs checks and knows nothing of
// requirements.
const std::map<std::string, std::set<std::string>, std::less<>> allowed_modules = {
    {"support", {}},
    {"filetype", {"support"}},
    {"manifest", {"support", "filetype"}},
    {"scan", {"support", "filetype", "manifest"}},
    {"trace", {"support", "filetype", "manifest", "scan"}},
    {"output", {"support", "filetype", "manifest", "scan", "trace"}},
    {"symbols", {"support", "filetype"}},
    {"change", {"support", "filetype", "manifest", "scan", "trace", "output", "symbols"}},
    {"harness", {"support"}},
};

std::string_view first_component(std::string_view path) { return path.substr(0, path.find('/')); }

std::string_view skip_blanks(std::string_view text) {
  const std::size_t start = text.find_first_not_of(" \t");
  return start == std::string_view::npos ? std::string_view() : text.substr(start);
}

struct Include {
  std::string_view target;
  bool quoted = false;
};

// Reads the target of an #include line; `target` stays empty for any other line.
Include parse_include(std::string_view line) {
  line = skip_blanks(line);
  if (line.empty() || line.front() != '#') {
    return {};
  }
  line = skip_blanks(line.substr(1));
  constexpr std::string_view directive = "include";
  if (line.substr(0, directive.size()) != directive) {
    return {};
  }
  line = skip_blanks(line.substr(directive.size()));
  if (line.empty() || (line.front() != '"' && line.front() != '<')) {
    return {};
  }
  const char close = line.front() == '"' ? '"' : '>';
  const std::size_t end = line.find(close, 1);
  if (end == std::string_view::npos) {
    return {};
  }
  return {line.substr(1, end - 1), close == '"'};
}

std::string joined(const std::set<std::string> &names) {
  std::string text;
  for (const std::string &name : names) {
    text += text.empty() ? name : ", " + name;
  }
  return text;
}

// Returns one message per include of `text` that points against the direction, for the file at
// `file` (its path below the source root, its first component naming the module).
std::vector<std::string> include_violations(std::string_view file, std::string_view text) {
  const std::string_view module = first_component(file);
  const auto rule = allowed_modules.find(module);
  if (rule == allowed_modules.end()) {
    return {std::string(file) + ": module '" + std::string(module) +
            "' has no row in the table of allowed modules"};
  }
  std::vector<std::string> messages;
  std::size_t line_number = 0;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      end = text.size();
    }
    ++line_number;
    const Include include = parse_include(text.substr(start, end - start));
    start = end + 1;
    const std::size_t slash = include.target.find('/');
    if (slash == std::string_view::npos) {
      continue; // A header beside the file, or a system header.
    }
    const std::string_view target_module = include.target.substr(0, slash);
    const bool known = allowed_modules.find(target_module) != allowed_modules.end();
    if (!known && !include.quoted) {
      continue; // A library's header, such as <tree_sitter/api.h>.
    }
    if (target_module == module || rule->second.count(std::string(target_module)) != 0) {
      continue;
    }
    const std::string where = std::string(file) + ":" + std::to_string(line_number) +
                              ": includes \"" + std::string(include.target) + "\", but ";
    if (!known) {
      messages.push_back(where + "'" + std::string(target_module) + "' is no module");
    } else if (rule->second.empty()) {
      messages.push_back(where + std::string(module) + " may use no other module");
    } else {
      messages.push_back(where + std::string(module) + " may use only " + joined(rule->second));
    }
  }
  return messages;
}

std::string read_file(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

struct ViolationCase {
  std::string name;
  std::string file;
  std::string text;
  std::vector<std::string> expected;
};

TEST(IncludeDirection, ReportsEveryIncludeAgainstTheDirection) {
  const std::vector<ViolationCase> cases = {
      {"lower_module", "manifest/m.hpp", "#include \"filetype/file_type.hpp\"\n", {}},
      {"own_module", "scan/a.cpp", "#include \"scan/b.hpp\"\n", {}},
      {"beside_and_system", "change/a.cpp", "#include \"local.hpp\"\n#include <vector>\n", {}},
      {"library_header", "symbols/a.cpp", "#include <tree_sitter/api.h>\n", {}},
      {"commented_out", "manifest/a.cpp", "// #include \"scan/x.hpp\"\n", {}},
      {"higher_module",
       "manifest/manifest.hpp",
       "#pragma once\n\n#include \"scan/source_kind.hpp\"\n",
       {"manifest/manifest.hpp:3: includes \"scan/source_kind.hpp\", but manifest may use only "
        "filetype, support"}},
      {"side_module",
       "symbols/annotate.hpp",
       "#include \"change/change_compile.hpp\"\n#include \"trace/trace.hpp\"",
       {"symbols/annotate.hpp:1: includes \"change/change_compile.hpp\", but symbols may use only "
        "filetype, support",
        "symbols/annotate.hpp:2: includes \"trace/trace.hpp\", but symbols may use only "
        "filetype, support"}},
      {"bottom_module",
       "support/a.cpp",
       "#include \"support/b.hpp\"\n#include \"filetype/file_type.hpp\"\n",
       {"support/a.cpp:2: includes \"filetype/file_type.hpp\", but support may use no other "
        "module"}},
      {"spaced_directive_and_angles",
       "filetype/a.cpp",
       "  #  include <manifest/manifest.hpp>\n",
       {"filetype/a.cpp:1: includes \"manifest/manifest.hpp\", but filetype may use only "
        "support"}},
      {"path_around_the_module",
       "trace/a.cpp",
       "#include \"../change/x.hpp\"\n",
       {"trace/a.cpp:1: includes \"../change/x.hpp\", but '..' is no module"}},
      {"module_without_row",
       "extra/a.cpp",
       "#include \"support/b.hpp\"\n",
       {"extra/a.cpp: module 'extra' has no row in the table of allowed modules"}},
      {"harness_knows_no_requirements",
       "harness/runner.cpp",
       "#include \"support/process.hpp\"\n#include \"manifest/manifest.hpp\"\n",
       {"harness/runner.cpp:2: includes \"manifest/manifest.hpp\", but harness may use only "
        "support"}},
  };
  for (const ViolationCase &c : cases) {
    EXPECT_EQ(include_violations(c.file, c.text), c.expected) << c.name;
  }
}

TEST(IncludeDirection, SourceTreeIncludesOnlyAllowedModules) {
  const fs::path package = VARNEL_PACKAGE_DIR;
  // The library's modules are the folders below src; the harness sits beside it.
  const std::vector<std::pair<fs::path, fs::path>> roots = {{package / "src", ""},
                                                            {package / "harness", "harness"}};
  std::vector<std::string> violations;
  std::map<std::string, std::size_t, std::less<>> files_per_module;
  for (const auto &[root, prefix] : roots) {
    for (const fs::directory_entry &entry : fs::recursive_directory_iterator(root)) {
      const fs::path extension = entry.path().extension();
      if (!entry.is_regular_file() ||
          (extension != ".hpp" && extension != ".cpp" && extension != ".h")) {
        continue;
      }
      const std::string file = (prefix / entry.path().lexically_relative(root)).generic_string();
      ++files_per_module[std::string(first_component(file))];
      for (std::string &message : include_violations(file, read_file(entry.path()))) {
        violations.push_back(std::move(message));
      }
    }
  }
  std::sort(violations.begin(), violations.end());
  EXPECT_EQ(violations, std::vector<std::string>{});
  // Every module of the table has files, so a moved folder cannot pass by being skipped.
  for (const auto &[module, allowed] : allowed_modules) {
    EXPECT_GT(files_per_module[module], 0u) << module;
  }
}

} // namespace
} // namespace varnel::layering
