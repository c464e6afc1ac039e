#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace varnel::bench {

// Describes a generated repository: the requirement id to compile a contract for, and the size of
// its largest file, which the memory goal allows twice.
struct GeneratedRepo {
  std::string target;
  std::uint64_t largest_file = 0;
};

// Each generator writes a repository of one benchmark family of size `n` below `root` (an empty
// directory), with a manifest that declares REQ-A-001, and returns what the run needs.

// One requirement with `n` tags, one per line, in one Markdown file.
GeneratedRepo generate_markdown_tags(const std::filesystem::path &root, std::size_t n);
// `n` small Rust files, 200 per folder, one in ten holding a tag.
GeneratedRepo generate_tagged_files(const std::filesystem::path &root, std::size_t n);
// One Rust file of `n` functions with one tag inside each.
GeneratedRepo generate_rust_functions(const std::filesystem::path &root, std::size_t n);
// CMake `function()` blocks nested `n` deep with one tag at the bottom.
GeneratedRepo generate_cmake_nesting(const std::filesystem::path &root, std::size_t n);
// C++ namespaces nested `n` deep with one tag at the bottom.
GeneratedRepo generate_cpp_nesting(const std::filesystem::path &root, std::size_t n);
// One Rust file of `n` lines, each a malformed tag.
GeneratedRepo generate_malformed_tags(const std::filesystem::path &root, std::size_t n);
// A manifest of `n` small requirements and one tagged file.
GeneratedRepo generate_big_manifest(const std::filesystem::path &root, std::size_t n);
// A manifest of `n` requirement types and `n` requirements that each name the last of them.
GeneratedRepo generate_typed_manifest(const std::filesystem::path &root, std::size_t n);
// One line of `n` empty block comments and a malformed tag at its end.
GeneratedRepo generate_long_comment_line(const std::filesystem::path &root, std::size_t n);

// Returns a source text of about `bytes` bytes in the style of ordinary C++ code: includes,
// classes, functions, line and block comments, string literals, one tag every few hundred lines.
// `seed` varies the names so that texts differ.
std::string cpp_like_text(std::size_t bytes, std::size_t seed);

// Returns a Python text of about `bytes` bytes: functions, docstrings, comments and strings.
std::string python_like_text(std::size_t bytes, std::size_t seed);

// Returns a Markdown text of about `bytes` bytes: headings, prose, lists, links and tags.
std::string markdown_like_text(std::size_t bytes, std::size_t seed);

// Writes `files` source files of mixed kinds (C++ mostly, Python and Markdown) and of about
// `average_bytes` each below `root`, 200 per folder, with a manifest; returns the paths written,
// relative to `root`.
std::vector<std::string> generate_source_tree(const std::filesystem::path &root, std::size_t files,
                                              std::size_t average_bytes);

} // namespace varnel::bench
