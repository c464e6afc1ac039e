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

namespace varnel::scan {

// Holds the settings one scan reads, borrowed from the caller for the length of the scan.
struct ScanSettings {
  const std::vector<support::GlobPattern> &patterns;
  const filetype::ExtensionMap &extensions;
  const manifest::StageSet &known_stages;
};

// Holds what one scan builds up: the relative paths already read (each file is read once), the
// records found so far, and one read buffer reused for every file.
struct ScanProgress {
  std::unordered_set<std::string> visited;
  ScanResult result;
  std::string read_buffer;
};

// Lists the source files under `scan_roots` (through git unless `git` is Off or the listing
// fails, by walking the directories otherwise), reads each once and returns the tags, malformed
// tags and read errors found, in the order found. Never fails: unreadable files and directories
// become scan errors. `root` is used as given, not made canonical.
ScanResult scan_repository(const std::filesystem::path &root,
                           const std::vector<std::filesystem::path> &scan_roots,
                           const std::vector<std::string> &exclude_patterns,
                           const filetype::ExtensionMap &extensions, manifest::GitStrategy git,
                           const manifest::StageSet &known_stages);

// Returns the tracked and the unignored untracked files of the work tree at `root`, as git prints
// them relative to `root` (invalid UTF-8 replaced by U+FFFD); nothing when git cannot be started
// or does not succeed.
std::optional<std::vector<std::string>> git_ls_files(const std::filesystem::path &root);

// Walks `root` joined with `scan_root`, without entering excluded directories or following links
// below the start, and scans each regular file; walk errors are recorded and the walk goes on.
void walk_root(const std::filesystem::path &root, const std::filesystem::path &scan_root,
               const ScanSettings &settings, ScanProgress &progress);

// Reads and scans the file at `file_path` under the name `relative_path` unless it has no source
// kind, an exclude pattern matches `relative_path`, or it was visited before; a read failure is
// recorded as a scan error under `relative_path`.
void scan_file(const std::filesystem::path &file_path, std::string_view relative_path,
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
