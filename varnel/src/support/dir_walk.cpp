#include "support/dir_walk.hpp"

#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>

#include <fmt/format.h>

#include "support/os_error.hpp"
#include "support/utf8.hpp"

namespace varnel::support {

namespace {

using EntryVisitor = std::function<WalkControl(const WalkEntry &)>;
using ErrorVisitor = std::function<void(const WalkError &)>;

struct Child {
  std::string name;
  unsigned char type; // d_type, DT_UNKNOWN when the file system does not say
};

EntryKind kind_of_mode(mode_t mode) {
  if (S_ISDIR(mode)) {
    return EntryKind::Directory;
  }
  if (S_ISREG(mode)) {
    return EntryKind::File;
  }
  if (S_ISLNK(mode)) {
    return EntryKind::Symlink;
  }
  return EntryKind::Other;
}

std::optional<EntryKind> kind_of_type(unsigned char type) {
  switch (type) {
  case DT_DIR:
    return EntryKind::Directory;
  case DT_REG:
    return EntryKind::File;
  case DT_LNK:
    return EntryKind::Symlink;
  case DT_UNKNOWN:
    return std::nullopt;
  default:
    return EntryKind::Other;
  }
}

WalkError error_for(const std::filesystem::path &path, int error_number) {
  // Messages end up in JSON reports, so a path that is not UTF-8 is shown lossily.
  return WalkError{path,
                   fmt::format("IO error for operation on {}: {}", decode_utf8_lossy(path.native()),
                               os_error_text(error_number))};
}

// Lists a directory whole before anything below it is visited, so the walk holds one directory
// handle at a time however deep the tree is.
bool list_directory(const std::filesystem::path &dir, std::vector<Child> &children,
                    const ErrorVisitor &on_error) {
  DIR *handle = ::opendir(dir.c_str());
  if (handle == nullptr) {
    on_error(error_for(dir, errno));
    return false;
  }
  while (true) {
    errno = 0;
    const dirent *entry = ::readdir(handle);
    if (entry == nullptr) {
      if (errno != 0) {
        on_error(error_for(dir, errno));
      }
      break;
    }
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") {
      continue;
    }
    children.push_back(Child{std::string(name), entry->d_type});
  }
  ::closedir(handle);
  return true;
}

void walk_below(const std::filesystem::path &dir, std::size_t depth, const EntryVisitor &on_entry,
                const ErrorVisitor &on_error) {
  std::vector<Child> children;
  if (!list_directory(dir, children, on_error)) {
    return;
  }
  for (const Child &child : children) {
    WalkEntry entry{dir / child.name, EntryKind::Other, depth};
    std::optional<EntryKind> kind = kind_of_type(child.type);
    if (!kind) {
      struct stat info {};
      if (::lstat(entry.path.c_str(), &info) != 0) {
        on_error(error_for(entry.path, errno));
        continue;
      }
      kind = kind_of_mode(info.st_mode);
    }
    entry.kind = *kind;
    const WalkControl control = on_entry(entry);
    if (entry.kind == EntryKind::Directory && control == WalkControl::Continue) {
      walk_below(entry.path, depth + 1, on_entry, on_error);
    }
  }
}

} // namespace

void walk_directory(const std::filesystem::path &start, const EntryVisitor &on_entry,
                    const ErrorVisitor &on_error) {
  // The system cuts a path at its first NUL and would walk some other directory.
  if (start.native().find('\0') != std::string::npos) {
    on_error(error_for(start, EINVAL));
    return;
  }
  struct stat info {};
  if (::stat(start.c_str(), &info) != 0) {
    on_error(error_for(start, errno));
    return;
  }
  const WalkEntry entry{start, kind_of_mode(info.st_mode), 0};
  if (on_entry(entry) == WalkControl::Continue && entry.kind == EntryKind::Directory) {
    walk_below(start, 1, on_entry, on_error);
  }
}

} // namespace varnel::support
