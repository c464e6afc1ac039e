#include "support/regular_file.hpp"

#include <cerrno>
#include <climits>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/os_error.hpp"

namespace varnel::support {

namespace {

OpenError open_error(OpenProblem problem, int error_number) {
  return OpenError{problem, os_error_text(error_number)};
}

// Tells, once the open itself has failed, whether the path names no readable entry at all, an
// entry of another kind (a socket, or a link that was not to be followed), or a regular file
// that may not be opened; the message stays the open's own.
OpenError failed_open(int directory, const std::string &path, FollowLinks links, int open_errno) {
  struct stat info {};
  const int looked = ::fstatat(directory, path.c_str(), &info,
                               links == FollowLinks::Yes ? 0 : AT_SYMLINK_NOFOLLOW);
  if (looked != 0) {
    return open_error(OpenProblem::Absent, open_errno);
  }
  if (S_ISREG(info.st_mode)) {
    return open_error(OpenProblem::Unopenable, open_errno);
  }
  if (S_ISLNK(info.st_mode) && open_errno == ELOOP) {
    return OpenError{OpenProblem::NotRegular, std::string(not_regular_file_text)};
  }
  return open_error(OpenProblem::NotRegular, open_errno);
}

} // namespace

RegularFile::RegularFile(RegularFile &&other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)), size_(other.size_) {}

RegularFile &RegularFile::operator=(RegularFile &&other) noexcept {
  if (this != &other) {
    if (descriptor_ >= 0) {
      ::close(descriptor_);
    }
    descriptor_ = std::exchange(other.descriptor_, -1);
    size_ = other.size_;
  }
  return *this;
}

RegularFile::~RegularFile() {
  if (descriptor_ >= 0) {
    ::close(descriptor_);
  }
}

Result<RegularFile, OpenError> open_regular_file(const std::filesystem::path &path,
                                                 FollowLinks links, ReadWait wait) {
  return open_regular_file_at(AT_FDCWD, path.native(), links, wait);
}

Result<RegularFile, OpenError> open_regular_file_at(int directory, const std::string &path,
                                                    FollowLinks links, ReadWait wait) {
  // The system cuts a path at its first NUL and would open some other file.
  if (path.find('\0') != std::string::npos) {
    return Err{open_error(OpenProblem::Unopenable, EINVAL)};
  }
  // Without O_NONBLOCK, opening a named pipe waits for a writer that may never come, and some
  // devices wait as well.
  int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
  if (links == FollowLinks::No) {
    flags |= O_NOFOLLOW;
  }
  int fd = -1;
  do {
    fd = ::openat(directory, path.c_str(), flags);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    return Err{failed_open(directory, path, links, errno)};
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    const int error_number = errno;
    ::close(fd);
    return Err{open_error(OpenProblem::Unopenable, error_number)};
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    if (S_ISDIR(info.st_mode)) {
      return Err{open_error(OpenProblem::NotRegular, EISDIR)};
    }
    return Err{OpenError{OpenProblem::NotRegular, std::string(not_regular_file_text)}};
  }
  RegularFile file(fd, static_cast<std::uint64_t>(info.st_size));
  if (wait == ReadWait::AtOpen) {
    wait_on_reads(file);
  }
  return file;
}

void wait_on_reads(const RegularFile &file) {
  // The flag was meant for the open alone; some file systems would honour it on reads too and
  // fail them with EAGAIN instead of waiting for the data.
  ::fcntl(file.descriptor(), F_SETFL, 0);
}

DirectoryHandle::DirectoryHandle(const std::filesystem::path &directory)
    : descriptor_(directory.native().find('\0') == std::string::npos
                      ? ::open(directory.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)
                      : -1) {}

DirectoryHandle::~DirectoryHandle() {
  if (descriptor_ >= 0) {
    ::close(descriptor_);
  }
}

int working_directory() { return AT_FDCWD; }

std::size_t path_length_limit() { return PATH_MAX; }

bool entry_exists(const std::filesystem::path &path) {
  struct stat info {};
  return path.native().find('\0') == std::string::npos && ::lstat(path.c_str(), &info) == 0;
}

} // namespace varnel::support
