#include "scan/repository_scan.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "scan/listing_repeats.hpp"
#include "scan/trace_tags.hpp"
#include "support/debug_text.hpp"
#include "support/dir_walk.hpp"
#include "support/file_text.hpp"
#include "support/process.hpp"
#include "support/regular_file.hpp"
#include "support/utf8.hpp"

namespace varnel::scan {

using filetype::ExtensionMap;
using filetype::kind_for_path;
using filetype::SourceKind;

namespace {

enum class ComponentKind { RootDir, CurDir, ParentDir, Normal };

struct Component {
  ComponentKind kind;
  std::string_view name;
  bool operator==(const Component &) const = default;
};

// Splits a path the way path comparisons need it: repeated and trailing separators carry no
// meaning, and "." only counts as the first component of a relative path, so "a/./b" and "a/b"
// compare equal while "./a" and "a" do not.
std::vector<Component> components_of(const std::filesystem::path &path) {
  const std::string_view text = path.native();
  std::vector<Component> out;
  std::size_t i = 0;
  if (!text.empty() && text.front() == '/') {
    out.push_back({ComponentKind::RootDir, "/"});
    i = 1;
  }
  while (i < text.size()) {
    std::size_t end = text.find('/', i);
    if (end == std::string_view::npos) {
      end = text.size();
    }
    const std::string_view name = text.substr(i, end - i);
    if (name == ".") {
      if (i == 0) {
        out.push_back({ComponentKind::CurDir, name});
      }
    } else if (name == "..") {
      out.push_back({ComponentKind::ParentDir, name});
    } else if (!name.empty()) {
      out.push_back({ComponentKind::Normal, name});
    }
    i = end + 1;
  }
  return out;
}

void append_component(std::string &out, std::string_view text) {
  if (!out.empty()) {
    out.push_back('/');
  }
  support::append_utf8_lossy(out, text);
}

bool excluded(const std::vector<support::GlobPattern> &patterns, std::string_view relative_path) {
  for (const support::GlobPattern &pattern : patterns) {
    if (support::glob_matches(pattern, relative_path)) {
      return true;
    }
  }
  return false;
}

// Says how the scan came upon a file. A listed path that turns out to be no regular file is
// passed over, as git also lists submodules and links; the walk saw a regular file there, so
// anything else found when it is opened was swapped in meanwhile and is reported. A scan root
// that names a file is followed if it is a link, as the walk follows its start.
enum class FoundBy { Listing, Walk, WalkStart };

// Holds the path a file is shown under: its real relative path when that is UTF-8, else a lossy
// copy, so that the common case copies nothing.
class ShownPath {
public:
  explicit ShownPath(std::string_view real) : real_(real) {
    if (!support::is_valid_utf8(real)) {
      lossy_ = support::decode_utf8_lossy(real);
    }
  }
  std::string_view text() const { return lossy_ ? std::string_view(*lossy_) : real_; }
  bool is_real() const { return !lossy_; }

private:
  std::string_view real_;
  std::optional<std::string> lossy_;
};

// Scans the file at `file_path` (taken from the directory open as `directory`, or
// `support::working_directory()`), whose path relative to `root` is `real_relative` (its real
// bytes, "/" between names) and shown as `shown`. A file is known by its real path, so two files
// never merge; one whose shown path leads back to some other file, or to none, is reported instead
// of read, so that nothing read from it is later ascribed to another file. The walk passes over a
// file whose real path is already in `progress.visited`; the listing has already passed over
// repeated paths (see `ListingRepeats`), so it leaves the set alone.
void scan_found_file(const std::filesystem::path &root, int directory, const std::string &file_path,
                     std::string_view real_relative, const ShownPath &shown, SourceKind kind,
                     FoundBy found_by, const ScanSettings &settings, ScanProgress &progress) {
  if (excluded(settings.patterns, shown.text())) {
    return;
  }
  // Marked before reading, so that a file that fails to read is reported only once.
  if (found_by != FoundBy::Listing && !progress.visited.emplace(real_relative).second) {
    return;
  }
  if (!shown.is_real() &&
      support::resolve_shown_path(root, shown.text(), progress.shown_names) != real_relative) {
    progress.result.errors.push_back(
        ScanError{std::string(shown.text()),
                  fmt::format("name {} is not valid UTF-8 and reads the same as another name",
                              support::quote_debug(real_relative))});
    return;
  }
  // read_text makes the descriptor wait for data should a read need it, which spares the system
  // call that would do so for every file.
  Result<support::RegularFile, support::OpenError> file = support::open_regular_file_at(
      directory, file_path,
      found_by == FoundBy::WalkStart ? support::FollowLinks::Yes : support::FollowLinks::No,
      support::ReadWait::OnEagain);
  if (!file) {
    const support::OpenProblem problem = file.error().problem;
    // Deleted files, directories (submodules) and links are all passed over without a word.
    if (found_by != FoundBy::Listing || problem == support::OpenProblem::Unopenable) {
      progress.result.errors.push_back(
          ScanError{std::string(shown.text()), std::move(file).error().message});
    }
    return;
  }
  const Result<std::string_view, std::string> text =
      support::read_text(*file, progress.read_buffer);
  if (!text) {
    progress.result.errors.push_back(ScanError{std::string(shown.text()), text.error()});
    return;
  }
  scan_text(*text, kind, shown.text(), settings.known_stages, progress.tag_texts, progress.result);
}

// Returns `path` with the leading components equal to `root` removed, as `relative_slash_path`
// does, but with every name kept as its real bytes.
std::string real_relative_path(const std::filesystem::path &root,
                               const std::filesystem::path &path) {
  const std::vector<Component> root_parts = components_of(root);
  const std::vector<Component> path_parts = components_of(path);
  std::size_t skip = 0;
  if (root_parts.size() <= path_parts.size() &&
      std::equal(root_parts.begin(), root_parts.end(), path_parts.begin())) {
    skip = root_parts.size();
  }
  std::string out;
  bool first = true;
  for (std::size_t i = skip; i < path_parts.size(); ++i) {
    if (path_parts[i].kind == ComponentKind::CurDir) {
      continue;
    }
    if (!first) {
      out.push_back('/');
    }
    first = false;
    // A leading separator contributes an empty first text, so a path outside the root stays
    // absolute once joined.
    if (path_parts[i].kind != ComponentKind::RootDir) {
      out.append(path_parts[i].name);
    }
  }
  return out;
}

void scan_listing(const std::filesystem::path &root,
                  const std::vector<std::filesystem::path> &scan_roots, std::string_view listing,
                  const ScanSettings &settings, ScanProgress &progress) {
  std::vector<std::string> root_texts;
  root_texts.reserve(scan_roots.size());
  for (const std::filesystem::path &scan_root : scan_roots) {
    root_texts.push_back(slash_path(scan_root));
  }
  ListingRepeats repeats(listing);
  // Opening a listed file from the open root walks the names git listed and not the root's own
  // names once more each time.
  const support::DirectoryHandle root_directory(root);
  // Joining the root and a listed path as `/` does puts a separator between them unless the root
  // is empty or ends in one.
  std::string root_prefix = root.native();
  if (!root_prefix.empty() && root_prefix.back() != '/') {
    root_prefix.push_back('/');
  }
  // Each file is opened by a path built in this one buffer.
  std::string file_path;
  std::size_t at = 0;
  while (const std::optional<std::string_view> next = next_listed_path(listing, at)) {
    const std::string_view listed = *next;
    if (repeats.seen(listed)) {
      continue;
    }
    const ShownPath shown(listed);
    bool inside = false;
    for (const std::string &root_text : root_texts) {
      inside = inside || path_in_root(shown.text(), root_text);
    }
    if (!inside) {
      continue;
    }
    // Files of no source kind cost no system call at all. The listed path ends in the same name
    // as its join with the root.
    const std::optional<SourceKind> kind = kind_for_path(listed, settings.extensions);
    if (!kind) {
      continue;
    }
    // The file is opened from the open root, unless the joined path is too long for the system,
    // which then refuses it as it always did.
    int directory = support::working_directory();
    if (root_directory.is_open() &&
        root_prefix.size() + listed.size() < support::path_length_limit()) {
      directory = root_directory.descriptor();
      file_path.assign(listed);
    } else if (listed.front() == '/') {
      // An absolute path replaces the root, as with `/`; git lists none.
      file_path.assign(listed);
    } else {
      file_path.assign(root_prefix);
      file_path.append(listed);
    }
    scan_found_file(root, directory, file_path, listed, shown, *kind, FoundBy::Listing, settings,
                    progress);
  }
}

} // namespace

ScanResult scan_repository(const std::filesystem::path &root,
                           const std::vector<std::filesystem::path> &scan_roots,
                           const std::vector<std::string> &exclude_patterns,
                           const ExtensionMap &extensions, manifest::GitStrategy git,
                           const manifest::StageSet &known_stages) {
  std::vector<support::GlobPattern> patterns;
  patterns.reserve(exclude_patterns.size());
  for (const std::string &text : exclude_patterns) {
    // The manifest's validation already rejects such texts; a direct caller's are dropped.
    if (Result<support::GlobPattern, support::GlobError> pattern = support::compile_glob(text)) {
      patterns.push_back(std::move(pattern).value());
    }
  }
  const ScanSettings settings{patterns, extensions, known_stages};
  ScanProgress progress;

  std::optional<std::string> listing;
  if (git != manifest::GitStrategy::Off) {
    listing = git_ls_files_text(root);
  }
  if (listing) {
    scan_listing(root, scan_roots, *listing, settings, progress);
  } else {
    for (const std::filesystem::path &scan_root : scan_roots) {
      walk_root(root, scan_root, settings, progress);
    }
  }
  return std::move(progress.result);
}

std::optional<std::string> git_ls_files_text(const std::filesystem::path &root) {
  Result<support::ProcessOutput, std::string> output = support::run_process(
      {"git",
       {"-C", root.string(), "ls-files", "--cached", "--others", "--exclude-standard", "-z"},
       std::nullopt});
  if (!output || !output->status.success()) {
    return std::nullopt;
  }
  return std::move(output->stdout_text);
}

std::optional<std::vector<std::string>> git_ls_files(const std::filesystem::path &root) {
  const std::optional<std::string> output = git_ls_files_text(root);
  if (!output) {
    return std::nullopt;
  }
  std::vector<std::string> paths;
  const std::string_view text = *output;
  std::size_t at = 0;
  while (const std::optional<std::string_view> listed = next_listed_path(text, at)) {
    paths.emplace_back(*listed);
  }
  return paths;
}

void walk_root(const std::filesystem::path &root, const std::filesystem::path &scan_root,
               const ScanSettings &settings, ScanProgress &progress) {
  support::walk_directory(
      root / scan_root,
      [&](const support::WalkEntry &entry) {
        if (entry.kind == support::EntryKind::Directory) {
          const std::string relative = relative_slash_path(root, entry.path);
          // The repository root has the empty relative path, and no pattern may hide it.
          if (!relative.empty() && excluded(settings.patterns, relative)) {
            return support::WalkControl::SkipDirectory;
          }
        } else if (entry.kind == support::EntryKind::File) {
          // Most files of a tree are not sources; telling so first spares their relative path.
          if (const std::optional<SourceKind> kind =
                  kind_for_path(entry.path.native(), settings.extensions)) {
            const std::string real = real_relative_path(root, entry.path);
            const FoundBy found_by = entry.depth == 0 ? FoundBy::WalkStart : FoundBy::Walk;
            scan_found_file(root, support::working_directory(), entry.path.native(), real,
                            ShownPath(real), *kind, found_by, settings, progress);
          }
        }
        return support::WalkControl::Continue;
      },
      [&](const support::WalkError &error) {
        std::string path = error.path ? relative_slash_path(root, *error.path)
                                      : support::decode_utf8_lossy(scan_root.native());
        progress.result.errors.push_back(ScanError{std::move(path), error.message});
      });
}

std::string relative_slash_path(const std::filesystem::path &root,
                                const std::filesystem::path &path) {
  // Decoding never merges a "/" into a replacement, so decoding the joined names equals joining
  // the decoded ones.
  return support::decode_utf8_lossy(real_relative_path(root, path));
}

std::string slash_path(const std::filesystem::path &path) {
  std::string out;
  for (const Component &part : components_of(path)) {
    if (part.kind == ComponentKind::Normal) {
      append_component(out, part.name);
    }
  }
  return out;
}

bool path_in_root(std::string_view path, std::string_view root_text) {
  return root_text.empty() || (path.size() > root_text.size() && path.starts_with(root_text) &&
                               path[root_text.size()] == '/');
}

} // namespace varnel::scan
