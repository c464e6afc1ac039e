#include "support/file_text.hpp"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <new>
#include <stdexcept>

#include <unistd.h>

#include "support/os_error.hpp"
#include "support/utf8.hpp"

namespace varnel::support {

namespace {

constexpr std::string_view invalid_utf8_text = "stream did not contain valid UTF-8";

// Files that report no size are the system's generated ones (/proc, /sys), which hold far less.
constexpr std::size_t unsized_file_limit = std::size_t{16} << 20;

void grow(std::string &buffer, std::size_t at_least, std::size_t at_most) {
  if (buffer.size() < at_least) {
    buffer.resize(std::min(std::max(at_least, buffer.size() * 2), at_most));
  }
}

// Returns the number of bytes read or the errno of the failure. A regular file delivers less
// than asked only at its end, so a file read in one go costs a single read(); files under /proc
// report size 0 and hand out a page or so per read, so for them only read() returning 0 ends it.
Result<std::size_t, int> read_all(const RegularFile &file, std::string &buffer) {
  const bool sized = file.size_when_opened() > 0;
  if (sized && file.size_when_opened() > buffer.max_size()) {
    return Err{EFBIG};
  }
  // One byte past the limit tells a file that reports no size and goes on past it.
  const std::size_t limit =
      sized ? static_cast<std::size_t>(file.size_when_opened()) : unsized_file_limit + 1;
  // A buffer that doubles serves a run of ever larger files with few copies; only a file that
  // reports no size must not make it grow past the limit.
  const std::size_t at_most = sized ? buffer.max_size() : limit;
  grow(buffer, sized ? limit : 1, at_most);
  std::size_t length = 0;
  bool waits = false;
  while (length < limit) {
    if (length == buffer.size()) {
      grow(buffer, buffer.size() + 4096, at_most);
    }
    const std::size_t wanted = std::min(buffer.size(), limit) - length;
    const ssize_t got = ::read(file.descriptor(), buffer.data() + length, wanted);
    if (got < 0) {
      if (errno == EINTR) {
        continue;
      }
      // A file opened with ReadWait::OnEagain may still refuse to wait for its data; from now on
      // it does. A second EAGAIN is a failure like any other.
      if (errno == EAGAIN && !waits) {
        wait_on_reads(file);
        waits = true;
        continue;
      }
      return Err{errno};
    }
    if (got == 0) {
      break;
    }
    length += static_cast<std::size_t>(got);
  }
  if (!sized && length == limit) {
    return Err{EFBIG};
  }
  return length;
}

// A file may claim more bytes than memory can hold (a sparse file of a terabyte takes no disk);
// that is a failure to read it, not a reason to end the process.
Result<std::size_t, int> read_all_within_memory(const RegularFile &file, std::string &buffer) {
  try {
    return read_all(file, buffer);
  } catch (const std::bad_alloc &) {
    return Err{ENOMEM};
  } catch (const std::length_error &) {
    return Err{ENOMEM};
  }
}

} // namespace

Result<std::string_view, std::string> read_text(const RegularFile &file, std::string &buffer) {
  const Result<std::size_t, int> length = read_all_within_memory(file, buffer);
  if (!length) {
    return Err{os_error_text(length.error())};
  }
  const std::string_view text(buffer.data(), *length);
  if (!is_valid_utf8(text)) {
    return Err{std::string(invalid_utf8_text)};
  }
  return text;
}

Result<std::string_view, std::string> read_text_file(const std::filesystem::path &path,
                                                     std::string &buffer) {
  Result<RegularFile, OpenError> file = open_regular_file(path, FollowLinks::Yes);
  if (!file) {
    return Err{std::move(file).error().message};
  }
  return read_text(*file, buffer);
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
