#include "support/file_text.hpp"

#include <algorithm>
#include <cerrno>
#include <cstddef>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/os_error.hpp"
#include "support/utf8.hpp"

namespace varnel::support {

namespace {

constexpr std::string_view invalid_utf8_text = "stream did not contain valid UTF-8";

class FileDescriptor {
public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor &) = delete;
  FileDescriptor &operator=(const FileDescriptor &) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) {
      ::close(fd_);
    }
  }
  int get() const { return fd_; }

private:
  int fd_;
};

void grow(std::string &buffer, std::size_t at_least) {
  if (buffer.size() < at_least) {
    buffer.resize(std::max(at_least, buffer.size() * 2));
  }
}

// Returns the number of bytes read or the errno of the failure.
Result<std::size_t, int> read_all(int fd, std::string &buffer) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    return Err{errno};
  }
  const bool regular = S_ISREG(info.st_mode);
  // One byte past the reported size lets a regular file end in a single short read; files whose
  // size is unknown or still changing fall through to the loop until read() reports the end.
  // Files under /proc and /sys report size 0 and hand out a page or so per read, so a short read
  // is taken as the end only once the reported size has arrived.
  const std::size_t expected = regular ? static_cast<std::size_t>(info.st_size) : 0;
  grow(buffer, expected + 1);
  std::size_t length = 0;
  while (true) {
    if (length == buffer.size()) {
      grow(buffer, buffer.size() + 4096);
    }
    const std::size_t wanted = buffer.size() - length;
    const ssize_t got = ::read(fd, buffer.data() + length, wanted);
    if (got < 0) {
      if (errno == EINTR) {
        continue;
      }
      return Err{errno};
    }
    if (got == 0) {
      return length;
    }
    length += static_cast<std::size_t>(got);
    // On Linux a regular file on a disk delivers less than asked only at its end.
    if (regular && expected > 0 && length >= expected && static_cast<std::size_t>(got) < wanted) {
      return length;
    }
  }
}

} // namespace

Result<std::string_view, std::string> read_text_file(const std::filesystem::path &path,
                                                     std::string &buffer) {
  // The system cuts a path at its first NUL and would open some other file.
  if (path.native().find('\0') != std::string::npos) {
    return Err{os_error_text(EINVAL)};
  }
  int fd = -1;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    return Err{os_error_text(errno)};
  }
  const FileDescriptor file(fd);
  const Result<std::size_t, int> length = read_all(file.get(), buffer);
  if (!length) {
    return Err{os_error_text(length.error())};
  }
  const std::string_view text(buffer.data(), *length);
  if (!is_valid_utf8(text)) {
    return Err{std::string(invalid_utf8_text)};
  }
  return text;
}

Result<std::string, std::string> read_text_file(const std::filesystem::path &path) {
  std::string buffer;
  Result<std::string_view, std::string> text = read_text_file(path, buffer);
  if (!text) {
    return Err{std::move(text).error()};
  }
  buffer.resize(text->size());
  return buffer;
}

} // namespace varnel::support
