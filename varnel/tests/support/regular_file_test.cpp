/*
 * Opens many kinds of directory entry both by full path with open_regular_file and by name
 * relative to an O_PATH directory descriptor with open_regular_file_at, and requires the two to
 * agree on success, on the OpenProblem and on the message. A successful open must record the size
 * seen at open and leave the descriptor blocking. entry_exists is checked on the entry itself,
 * links included, and moving a RegularFile must hand over its descriptor without closing it.
 */
#include "support/regular_file.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "support/temp_dir.hpp"

namespace varnel::support {
namespace {

using varnel::testing::TempDir;

// Binds a Unix socket at `path`, the one kind of entry that open() refuses outright.
int bind_socket(const std::filesystem::path &path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The address is zero-filled first and at most size minus one bytes are copied, so sun_path
  // always ends in a NUL.
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
  // The caller closes the returned descriptor; the socket entry itself stays on disk for the opens
  // to find.
  return fd;
}

TEST(RegularFile, OpensOnlyRegularFilesAndTellsWhyNot) {
  const TempDir dir;
  dir.write("a.rs", "fn a() {}\n");
  dir.symlink("a.rs", "link.rs");
  dir.symlink("missing.rs", "dangling.rs");
  dir.symlink("/dev/zero", "zero.rs");
  dir.make_dir("sub.rs");
  ASSERT_EQ(::mkfifo((dir.path() / "pipe.rs").c_str(), 0600), 0);
  const int socket = bind_socket(dir.path() / "socket.rs");

  struct Case {
    std::string name;
    FollowLinks links;
    std::optional<OpenProblem> problem; // none when the open succeeds
    std::string message;
  };
  const std::string not_regular(not_regular_file_text);
  // With links followed, a dangling link is Absent like a missing name; without following, the
  // link itself is found and is not regular. A path through a file, "a.rs/x.rs", is also Absent,
  // and an embedded NUL is Unopenable rather than being cut short at the NUL.
  const std::vector<Case> cases = {
      {"a.rs", FollowLinks::No, std::nullopt, ""},
      {"link.rs", FollowLinks::Yes, std::nullopt, ""},
      {"link.rs", FollowLinks::No, OpenProblem::NotRegular, not_regular},
      // A pipe with no writer would block a plain open() for good.
      {"pipe.rs", FollowLinks::Yes, OpenProblem::NotRegular, not_regular},
      {"pipe.rs", FollowLinks::No, OpenProblem::NotRegular, not_regular},
      {"zero.rs", FollowLinks::Yes, OpenProblem::NotRegular, not_regular},
      {"zero.rs", FollowLinks::No, OpenProblem::NotRegular, not_regular},
      {"sub.rs", FollowLinks::Yes, OpenProblem::NotRegular, "Is a directory (os error 21)"},
      {"socket.rs", FollowLinks::Yes, OpenProblem::NotRegular,
       "No such device or address (os error 6)"},
      {"missing.rs", FollowLinks::Yes, OpenProblem::Absent,
       "No such file or directory (os error 2)"},
      {"dangling.rs", FollowLinks::Yes, OpenProblem::Absent,
       "No such file or directory (os error 2)"},
      {"dangling.rs", FollowLinks::No, OpenProblem::NotRegular, not_regular},
      {"a.rs/x.rs", FollowLinks::Yes, OpenProblem::Absent, "Not a directory (os error 20)"},
      {std::string("a.rs\0x", 6), FollowLinks::Yes, OpenProblem::Unopenable,
       "Invalid argument (os error 22)"},
  };
  // The same names, opened from the open directory, tell the same.
  const int directory = ::open(dir.path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(directory, 0);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name + (c.links == FollowLinks::Yes ? " following links" : ""));
    const Result<RegularFile, OpenError> file = open_regular_file(dir.path() / c.name, c.links);
    const Result<RegularFile, OpenError> file_at =
        open_regular_file_at(directory, c.name, c.links, ReadWait::OnEagain);
    // Success is expected exactly when the row names no problem.
    ASSERT_EQ(file.ok(), !c.problem);
    ASSERT_EQ(file_at.ok(), !c.problem);
    if (file.ok()) {
      // Only a.rs and the link to it open, and both read as "fn a() {}\n", which is 10 bytes.
      EXPECT_EQ(file->size_when_opened(), 10u);
      EXPECT_EQ(file_at->size_when_opened(), 10u);
      EXPECT_EQ(::fcntl(file->descriptor(), F_GETFL) & O_NONBLOCK, 0) << "reads wait for data";
    } else {
      EXPECT_EQ(file.error().problem, *c.problem);
      EXPECT_EQ(file.error().message, c.message);
      EXPECT_EQ(file_at.error().problem, *c.problem);
      EXPECT_EQ(file_at.error().message, c.message);
    }
  }
  ::close(directory);
  ::close(socket);
}

// A dangling link counts as an existing entry because the link itself is judged, and a name
// holding a NUL is refused instead of being read as "a.rs".
TEST(RegularFile, EntryExistsJudgesTheEntryItself) {
  const TempDir dir;
  dir.write("a.rs", "");
  dir.symlink("missing.rs", "dangling.rs");
  EXPECT_TRUE(entry_exists(dir.path() / "a.rs"));
  EXPECT_TRUE(entry_exists(dir.path() / "dangling.rs"));
  EXPECT_FALSE(entry_exists(dir.path() / "missing.rs"));
  EXPECT_FALSE(entry_exists(dir.path() / std::string("a.rs\0", 5)));
}

// F_GETFD returns -1 on a closed descriptor, so it shows whether the descriptor survived each
// moved-from object being destroyed.
TEST(RegularFile, AMovedFromFileDoesNotCloseTheDescriptor) {
  const TempDir dir;
  const std::filesystem::path path = dir.write("a.rs", "abc");
  std::optional<RegularFile> kept;
  {
    Result<RegularFile, OpenError> opened = open_regular_file(path, FollowLinks::No);
    ASSERT_TRUE(opened.ok());
    kept.emplace(std::move(opened).value());
  }
  EXPECT_NE(::fcntl(kept->descriptor(), F_GETFD), -1);
  // Starts with descriptor -1, so the move assignment below has no earlier descriptor of its own
  // to release.
  RegularFile other(-1, 0);
  other = std::move(*kept);
  kept.reset();
  EXPECT_NE(::fcntl(other.descriptor(), F_GETFD), -1);
  EXPECT_EQ(other.size_when_opened(), 3u);
}

} // namespace
} // namespace varnel::support
