#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "support/result.hpp"

namespace varnel::support {

// Says whether a symbolic link named by the path itself is followed when a file is opened.
enum class FollowLinks { No, Yes };

// Owns an open descriptor of a file that was a regular file when it was opened, and the size it
// had then; closes the descriptor when destroyed.
class RegularFile {
public:
  RegularFile(int descriptor, std::uint64_t size) : descriptor_(descriptor), size_(size) {}
  RegularFile(RegularFile &&other) noexcept;
  RegularFile &operator=(RegularFile &&other) noexcept;
  RegularFile(const RegularFile &) = delete;
  RegularFile &operator=(const RegularFile &) = delete;
  ~RegularFile();

  int descriptor() const { return descriptor_; }
  std::uint64_t size_when_opened() const { return size_; }

private:
  int descriptor_;
  std::uint64_t size_;
};

// Holds a directory open only to find the paths below it, so that opening many files below it
// does not walk the directory's own path again for each; not open when the directory cannot be
// opened, and the paths are then to be opened joined to it.
class DirectoryHandle {
public:
  explicit DirectoryHandle(const std::filesystem::path &directory);
  DirectoryHandle(const DirectoryHandle &) = delete;
  DirectoryHandle &operator=(const DirectoryHandle &) = delete;
  ~DirectoryHandle();

  bool is_open() const { return descriptor_ >= 0; }
  int descriptor() const { return descriptor_; }

private:
  int descriptor_;
};

// Returns the value that stands for the working directory where `open_regular_file_at` takes a
// directory.
int working_directory();

// Returns the length, terminating NUL included, that a path given to the system must stay below.
std::size_t path_length_limit();

// Names what kept a path from being opened as a regular file: nothing can be found there, or its
// metadata cannot be read (Absent); the entry is something else, such as a directory, a pipe, a
// device or, without following links, a link (NotRegular); or it is a regular file that the
// system would not open (Unopenable).
enum class OpenProblem { Absent, NotRegular, Unopenable };

// Describes a failed open: what kind of problem it was and the text to show for it.
struct OpenError {
  OpenProblem problem = OpenProblem::Unopenable;
  std::string message;
};

// Text shown for an entry that opened but is no regular file (and no directory).
inline constexpr std::string_view not_regular_file_text = "not a regular file";

// Says when the descriptor, opened with O_NONBLOCK so that the open itself never waits, is made
// to wait for data on reads again (some file systems would honour the flag on reads too and fail
// them with EAGAIN): at once, which costs one more system call per file, or only after a read has
// failed with EAGAIN, which a reader then has to do itself, as `read_text` does.
enum class ReadWait { AtOpen, OnEagain };

// Opens `path` for reading without ever blocking (a named pipe with no writer, a device) and
// checks on the open descriptor that it is a regular file, so that nothing swapped in after an
// earlier look can be read instead. With `FollowLinks::No` a link named by the path itself counts
// as not a regular file. The message is the system's text with " (os error N)" when the open
// fails, "Is a directory (os error 21)" for a directory and "not a regular file" for any other
// kind of entry.
Result<RegularFile, OpenError> open_regular_file(const std::filesystem::path &path,
                                                 FollowLinks links,
                                                 ReadWait wait = ReadWait::AtOpen);

// Opens the file at the text `path` taken from the directory open as `directory`
// (`working_directory()` for the working directory), as the form above does: spares a caller that
// holds the path as text the making of a path object, and one that opens many files below a
// directory the walk down to it for each file.
Result<RegularFile, OpenError> open_regular_file_at(int directory, const std::string &path,
                                                    FollowLinks links,
                                                    ReadWait wait = ReadWait::AtOpen);

// Makes the descriptor of `file` wait for data on reads, as `ReadWait::AtOpen` does at the open;
// for a reader whose read of a file opened with `ReadWait::OnEagain` failed with EAGAIN.
void wait_on_reads(const RegularFile &file);

// Returns whether there is a directory entry at `path`, judged without following a link it names.
bool entry_exists(const std::filesystem::path &path);

} // namespace varnel::support
