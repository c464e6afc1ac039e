/*
 * Writes synthetic repositories for the benchmarks. Each `generate_*` builds a manifest, a git
 * repository and files shaped to stress one case, such as many tags, deep nesting, a huge manifest
 * or a long line. It returns the requirement id to look for along with the size of the largest
 * file. The `*_like_text` builders make C++, Python and Markdown text of about a given size, and
 * `generate_source_tree` mixes them into a tree of files and returns their relative paths. Files
 * go through `put` where the largest size matters and straight to `write_file` otherwise.
 */
#include "generators.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "scratch_dir.hpp"

namespace varnel::bench {

namespace {

// The one requirement that `small_manifest` declares, which the generated tags point at.
constexpr std::string_view target_id = "REQ-A-001";
constexpr std::string_view small_manifest = "[[requirements]]\n"
                                            "id = \"REQ-A-001\"\n"
                                            "title = \"Generated requirement\"\n";

// Writes one file and keeps the largest size seen.
void put(const std::filesystem::path &root, GeneratedRepo &repo, std::string_view relative,
         std::string_view content) {
  write_file(root, relative, content);
  repo.largest_file = std::max<std::uint64_t>(repo.largest_file, content.size());
}

GeneratedRepo start_repo(const std::filesystem::path &root) {
  // No file is written yet, so the largest size stays zero until `put` is called.
  GeneratedRepo repo{std::string(target_id), 0};
  put(root, repo, "varnel.toml", small_manifest);
  // The manifest is written before git is set up, in the same order as the generators that build
  // their own.
  init_git(root);
  return repo;
}

std::string folder_file(std::size_t index, std::string_view extension) {
  // Groups 200 files to a folder: index 1234 with extension "rs" becomes "src/d0006/f001234.rs".
  return fmt::format("src/d{:04}/f{:06}.{}", index / 200, index, extension);
}

// Returns `n` openers (`open` formatted with the level), then `middle`, then `n` closers.
std::string nested_text(std::size_t n, std::string_view open, std::string_view middle,
                        std::string_view close) {
  std::string text;
  for (std::size_t i = 0; i < n; ++i) {
    // `open` is not a compile-time string, so it is formatted at run time; with n of 2 and
    // "function(f{})\n" the text starts "function(f0)\nfunction(f1)\n".
    text += fmt::format(fmt::runtime(open), i);
  }
  text += middle;
  for (std::size_t i = 0; i < n; ++i) {
    text += close;
  }
  return text;
}

} // namespace

GeneratedRepo generate_markdown_tags(const std::filesystem::path &root, std::size_t n) {
  GeneratedRepo repo = start_repo(root);
  std::string text = "# Generated evidence\n\n";
  for (std::size_t i = 0; i < n; ++i) {
    text += fmt::format("Step {} is documented here [doc->REQ-A-001].\n", i);
  }
  put(root, repo, "docs/evidence.md", text);
  return repo;
}

GeneratedRepo generate_tagged_files(const std::filesystem::path &root, std::size_t n) {
  GeneratedRepo repo = start_repo(root);
  for (std::size_t i = 0; i < n; ++i) {
    // Only every tenth file, at 0, 10, 20 and so on, carries a tag.
    const std::string tag = i % 10 == 0 ? "    // [impl->REQ-A-001]\n" : "";
    put(root, repo, folder_file(i, "rs"),
        fmt::format("pub fn f{}(x: u32) -> u32 {{\n{}    x + {}\n}}\n", i, tag, i));
  }
  return repo;
}

GeneratedRepo generate_rust_functions(const std::filesystem::path &root, std::size_t n) {
  GeneratedRepo repo = start_repo(root);
  std::string text;
  for (std::size_t i = 0; i < n; ++i) {
    text += fmt::format(
        "pub fn f{}(x: u32) -> u32 {{\n    // [impl->REQ-A-001]\n    x + {}\n}}\n\n", i, i);
  }
  put(root, repo, "src/lib.rs", text);
  return repo;
}

GeneratedRepo generate_cmake_nesting(const std::filesystem::path &root, std::size_t n) {
  GeneratedRepo repo = start_repo(root);
  put(root, repo, "cmake/nested.cmake",
      nested_text(n, "function(f{})\n", "# [impl->REQ-A-001]\n", "endfunction()\n"));
  return repo;
}

GeneratedRepo generate_cpp_nesting(const std::filesystem::path &root, std::size_t n) {
  GeneratedRepo repo = start_repo(root);
  put(root, repo, "src/nested.cpp",
      nested_text(n, "namespace n{} {{\n", "// [impl->REQ-A-001]\nint x = 0;\n", "}\n"));
  return repo;
}

GeneratedRepo generate_malformed_tags(const std::filesystem::path &root, std::size_t n) {
  GeneratedRepo repo = start_repo(root);
  std::string text;
  // Each line is exactly ten bytes, so this reserve is the final size.
  text.reserve(n * 10);
  for (std::size_t i = 0; i < n; ++i) {
    text += "// [x->y]\n";
  }
  put(root, repo, "src/malformed.rs", text);
  return repo;
}

GeneratedRepo generate_big_manifest(const std::filesystem::path &root, std::size_t n) {
  // Built without `start_repo` because here the manifest is the large one; its first requirement
  // is still the target.
  GeneratedRepo repo{std::string(target_id), 0};
  std::string text(small_manifest);
  for (std::size_t i = 0; i < n; ++i) {
    text +=
        fmt::format("\n[[requirements]]\nid = \"REQ-M-{:07}\"\ntitle = \"Requirement {}\"\n", i, i);
  }
  put(root, repo, "varnel.toml", text);
  put(root, repo, "src/lib.rs", "// [impl->REQ-A-001]\npub fn f() {}\n");
  init_git(root);
  return repo;
}

GeneratedRepo generate_typed_manifest(const std::filesystem::path &root, std::size_t n) {
  GeneratedRepo repo{std::string(target_id), 0};
  std::string text;
  for (std::size_t i = 0; i < n; ++i) {
    // The type tables come before the requirements, which follow `small_manifest`'s own entry;
    // with n of zero neither loop runs and only the small manifest remains.
    text += fmt::format("[types.T{:07}]\n", i);
  }
  text += small_manifest;
  // Every requirement names the last type declared, the worst case for a lookup that walks the
  // declared types.
  for (std::size_t i = 0; i < n; ++i) {
    text += fmt::format("\n[[requirements]]\nid = \"REQ-T-{:07}\"\ntype = \"T{:07}\"\n", i, n - 1);
  }
  put(root, repo, "varnel.toml", text);
  put(root, repo, "src/lib.rs", "// [impl->REQ-A-001]\npub fn f() {}\n");
  init_git(root);
  return repo;
}

GeneratedRepo generate_long_comment_line(const std::filesystem::path &root, std::size_t n) {
  GeneratedRepo repo = start_repo(root);
  std::string text;
  // The sixteen spare bytes cover the ten-byte tag appended after the loop.
  text.reserve(n * 4 + 16);
  for (std::size_t i = 0; i < n; ++i) {
    // Everything stays on one line: n empty block comments, then a line comment.
    text += "/**/";
  }
  text += "// [x->y]\n";
  put(root, repo, "src/long.rs", text);
  return repo;
}

std::string cpp_like_text(std::size_t bytes, std::size_t seed) {
  std::string text = fmt::format("// Generated unit {}.\n#include <string>\n#include <vector>\n\n"
                                 "namespace gen{} {{\n\n",
                                 seed, seed);
  // Whole blocks are added until the text reaches `bytes`, so it may overshoot by up to one block;
  // a target no larger than the header adds none.
  for (std::size_t i = 0; text.size() < bytes; ++i) {
    // The block number fills {0}, and `seed % 7 + 2`, ranging from 2 to 8, fills {1}.
    text += fmt::format(
        "/* Holds the state of step {0}; see the design notes for the\n"
        "   reasons behind the layout. */\n"
        "class Step{0} {{\n"
        "public:\n"
        "  explicit Step{0}(int value) : value_(value) {{}}\n"
        "  // Returns the value scaled by {1}, or zero when it would overflow.\n"
        "  int scaled() const {{ return value_ > 1000 ? 0 : value_ * {1} / 2; }}\n"
        "  std::string name() const {{ return \"step-{0}/\" + std::to_string(value_); }}\n"
        "\n"
        "private:\n"
        "  int value_ = 0; // never negative\n"
        "}};\n\n"
        "int run_step{0}(std::vector<int> &values) {{\n"
        "  int total = 0;\n"
        "  for (int v : values) {{\n"
        "    total += Step{0}(v).scaled(); // a[i] / b\n"
        "  }}\n"
        "  return total;\n"
        "}}\n\n",
        i, seed % 7 + 2);
    if (i % 8 == 0) {
      // Blocks 0, 8, 16 and so on add a tag whose number cycles from 1 to 50: block 8 gives
      // "REQ-A-009".
      text += fmt::format("// [impl->REQ-A-{:03}]\nint traced{}() {{ return {}; }}\n\n", i % 50 + 1,
                          i, i);
    }
  }
  text += "} // namespace\n";
  return text;
}

std::string python_like_text(std::size_t bytes, std::size_t seed) {
  std::string text = fmt::format("\"\"\"Generated module {}.\"\"\"\n\nimport os\n\n", seed);
  for (std::size_t i = 0; text.size() < bytes; ++i) {
    text += fmt::format("def step_{0}(values):\n"
                        "    \"\"\"Returns the total of step {0}.\n\n"
                        "    Values above the limit count as zero.\n"
                        "    \"\"\"\n"
                        "    total = 0  # running sum\n"
                        "    for v in values:\n"
                        "        total += v if v < 1000 else 0\n"
                        "    return f'step-{0}: {{total}}' + \"'\"\n\n\n",
                        i);
    if (i % 8 == 0) {
      // As in `cpp_like_text`, every eighth block adds a tag, here of kind unit.
      text += fmt::format("# [unit->REQ-A-{:03}]\n", i % 50 + 1);
    }
  }
  return text;
}

std::string markdown_like_text(std::size_t bytes, std::size_t seed) {
  std::string text = fmt::format("# Notes {}\n\n", seed);
  for (std::size_t i = 0; text.size() < bytes; ++i) {
    text += fmt::format("## Part {0}\n\n"
                        "The service handles step {0} as the [guide](https://example.com/{0}) "
                        "describes; see [the list] below.\n\n"
                        "- first item of {0}\n- second item, with `code[{0}]`\n\n",
                        i);
    if (i % 4 == 0) {
      // Every fourth part adds a tag: part 4 gives "REQ-A-005".
      text += fmt::format("Documented: [doc->REQ-A-{:03}]\n\n", i % 50 + 1);
    }
  }
  return text;
}

std::vector<std::string> generate_source_tree(const std::filesystem::path &root, std::size_t files,
                                              std::size_t average_bytes) {
  // No `GeneratedRepo` is built here, so no largest size is kept.
  write_file(root, "varnel.toml", small_manifest);
  init_git(root);
  std::vector<std::string> paths;
  paths.reserve(files);
  for (std::size_t i = 0; i < files; ++i) {
    // Sizes spread from a half to one and a half times the average, as real files do.
    const std::size_t bytes = average_bytes / 2 + (i * 7919) % (average_bytes + 1);
    std::string path;
    std::string text;
    // Of each ten files, seven are C++-like (alternating .cpp and .h by parity), two are
    // Python-like and one is Markdown-like; the index also seeds the text.
    if (i % 10 < 7) {
      path = folder_file(i, i % 2 == 0 ? "cpp" : "h");
      text = cpp_like_text(bytes, i);
    } else if (i % 10 < 9) {
      path = folder_file(i, "py");
      text = python_like_text(bytes, i);
    } else {
      path = folder_file(i, "md");
      text = markdown_like_text(bytes, i);
    }
    write_file(root, path, text);
    // The paths are relative to `root`, as they were written.
    paths.push_back(std::move(path));
  }
  return paths;
}

} // namespace varnel::bench
