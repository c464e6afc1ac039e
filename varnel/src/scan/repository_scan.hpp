#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "filetype/file_type.hpp"
#include "manifest/manifest.hpp"
#include "scan/scan_result.hpp"
#include "support/glob.hpp"
#include "support/shown_path.hpp"
#include "support/text_pool.hpp"

namespace varnel::scan {

// Holds the settings one scan reads, borrowed from the caller for the length of the scan.
struct ScanSettings {
  const std::vector<support::GlobPattern> &patterns;
  const filetype::ExtensionMap &extensions;
  const manifest::StageSet &known_stages;
};

// Holds what one scan builds up: the real relative paths the walk has already read (each file is
// read once), the records found so far, the stages and ids they share, one read buffer reused for
// every file, and the names of the directories consulted to tell files apart whose names are not
// UTF-8.
struct ScanProgress {
  std::unordered_set<std::string> visited;
  ScanResult result;
  support::TextPool tag_texts;
  std::string read_buffer;
  support::ShownNameCache shown_names;
};

// Lists the source files under `scan_roots` (through git unless `git` is Off or the listing
// fails, by walking the directories otherwise), reads each once and returns the tags, malformed
// tags and read errors found, in the order found. Files are opened and read by their real names
// and shown under names decoded with U+FFFD for what is not UTF-8. Never fails: unreadable files
// and directories, and files that cannot be told apart by their shown names, become scan errors.
// `root` is used as given, not made canonical.
ScanResult scan_repository(const std::filesystem::path &root,
                           const std::vector<std::filesystem::path> &scan_roots,
                           const std::vector<std::string> &exclude_patterns,
                           const filetype::ExtensionMap &extensions, manifest::GitStrategy git,
                           const manifest::StageSet &known_stages);

// Returns the tracked and the unignored untracked files of the work tree at `root`, as git prints
// them relative to `root`: the real bytes of their names, which need not be UTF-8; nothing when
// git cannot be started or does not succeed.
std::optional<std::vector<std::string>> git_ls_files(const std::filesystem::path &root);

// Returns what `git_ls_files` lists as git prints it: each name followed by a NUL.
std::optional<std::string> git_ls_files_text(const std::filesystem::path &root);

// Walks `root` joined with `scan_root`, without entering excluded directories or following links
// below the start, and scans each regular file; walk errors are recorded and the walk goes on.
void walk_root(const std::filesystem::path &root, const std::filesystem::path &scan_root,
               const ScanSettings &settings, ScanProgress &progress);

// Returns `path` with the leading components equal to `root` removed (the whole path when it does
// not begin with `root`), "." components dropped and the rest joined with "/"; names that are not
// valid UTF-8 get U+FFFD.
std::string relative_slash_path(const std::filesystem::path &root,
                                const std::filesystem::path &path);

// Returns the plain names of `path` joined with "/", dropping ".", "..", and a leading "/".
std::string slash_path(const std::filesystem::path &path);

// Returns whether `path` lies strictly below `root_text`; every path lies below the empty text.
bool path_in_root(std::string_view path, std::string_view root_text);

} // namespace varnel::scan
