#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace varnel::support {

// Names what a walked entry is, judged without following a symbolic link below the start.
enum class EntryKind { Directory, File, Symlink, Other };

// Describes one entry of a walk; `path` is the start path joined with the names below it.
struct WalkEntry {
  std::filesystem::path path;
  EntryKind kind = EntryKind::Other;
  std::size_t depth = 0; // 0 for the start path itself
};

// Describes a failure to read an entry or a directory; `message` reads "IO error for operation
// on {path}: {system error}", or the system error alone when `path` is absent.
struct WalkError {
  std::optional<std::filesystem::path> path;
  std::string message;
};

// Tells the walk whether to enter the directory just handed to the visitor.
enum class WalkControl { Continue, SkipDirectory };

// Walks `start` and everything below it in pre-order, a directory before its contents and
// entries in the order the system lists them. A start path that is a symbolic link is followed;
// links below it are handed over as `Symlink` and never entered. Each entry goes to `on_entry`,
// whose answer for a directory decides whether its contents are walked; each failure goes to
// `on_error` and the walk goes on with the next entry.
void walk_directory(const std::filesystem::path &start,
                    const std::function<WalkControl(const WalkEntry &)> &on_entry,
                    const std::function<void(const WalkError &)> &on_error);

} // namespace varnel::support
