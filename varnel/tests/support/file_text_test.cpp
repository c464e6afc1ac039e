#include "support/file_text.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/os_error.hpp"
#include "support/temp_dir.hpp"

namespace varnel::support {
namespace {

using varnel::testing::TempDir;

std::string read_error(const std::filesystem::path &path) {
  const Result<std::string, std::string> text = read_text_file(path);
  EXPECT_FALSE(text.ok()) << path;
  return text.ok() ? std::string() : text.error();
}

TEST(FileText, ReadsWholeUtf8Files) {
  const TempDir dir;
  const std::string big(300000, 'x');
  const std::vector<std::string> contents = {"", "plain\n", "caf\xC3\xA9 \xE2\x9C\x93\r\n", big};
  for (const std::string &content : contents) {
    const Result<std::string, std::string> text = read_text_file(dir.write("f", content));
    ASSERT_TRUE(text.ok()) << text.error();
    EXPECT_EQ(*text, content);
  }
}

TEST(FileText, ReportsTheExactErrorTexts) {
  const TempDir dir;
  EXPECT_EQ(read_error(dir.write("bad.rs", "ok\n\xFF\xFE")), "stream did not contain valid UTF-8");
  EXPECT_EQ(read_error(dir.path() / "missing.rs"), "No such file or directory (os error 2)");
  EXPECT_EQ(read_error(dir.make_dir("sub")), "Is a directory (os error 21)");
  // A name cut short at its NUL would be the readable file "a.rs".
  dir.write("a.rs", "");
  EXPECT_EQ(read_error(dir.path() / std::string("a.rs\0x", 6)), "Invalid argument (os error 22)");
  EXPECT_EQ(os_error_text(13), "Permission denied (os error 13)");
}

#if defined(__SANITIZE_ADDRESS__)
#define VARNEL_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VARNEL_ADDRESS_SANITIZER 1
#endif
#endif

TEST(FileText, AFileLargerThanMemoryIsAReadErrorNotACrash) {
#if defined(VARNEL_ADDRESS_SANITIZER)
  GTEST_SKIP() << "the address sanitizer ends the process on an allocation this large";
#else
  const TempDir dir;
  // A sparse file claims a terabyte without taking any disk.
  const std::filesystem::path huge = dir.write("huge.rs", "");
  std::error_code error;
  std::filesystem::resize_file(huge, std::uintmax_t{1} << 40, error);
  if (error) {
    GTEST_SKIP() << "this file system holds no sparse terabyte: " << error.message();
  }
  EXPECT_EQ(read_error(huge), "Cannot allocate memory (os error 12)");
#endif
}

TEST(FileText, ReadsOnlyRegularFilesAndNeverBlocks) {
  const TempDir dir;
  ASSERT_EQ(::mkfifo((dir.path() / "pipe").c_str(), 0600), 0);
  dir.symlink("/dev/zero", "zero");
  dir.symlink("/dev/null", "null");
  dir.symlink("pipe", "to-pipe");
  for (const char *name : {"pipe", "zero", "null", "to-pipe"}) {
    EXPECT_EQ(read_error(dir.path() / name), "not a regular file") << name;
  }
  // A link to a regular file is followed.
  dir.write("real", "text");
  dir.symlink("real", "to-real");
  const Result<std::string, std::string> text = read_text_file(dir.path() / "to-real");
  ASSERT_TRUE(text.ok()) << text.error();
  EXPECT_EQ(*text, "text");
}

TEST(FileText, AFileThatGrowsIsReadAsItWasWhenOpened) {
  const TempDir dir;
  const std::filesystem::path path = dir.write("grows.rs", "first\n");
  const Result<RegularFile, OpenError> file = open_regular_file(path, FollowLinks::No);
  ASSERT_TRUE(file.ok());
  {
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out << std::string(100000, 'x');
  }
  std::string buffer;
  const Result<std::string_view, std::string> text = read_text(*file, buffer);
  ASSERT_TRUE(text.ok()) << text.error();
  EXPECT_EQ(*text, "first\n");
  EXPECT_LT(buffer.size(), std::size_t{100000});
}

TEST(FileText, AFileThatWasEmptyWhenOpenedIsReadOnlyUpToALimit) {
  // Size 0 is also what files under /proc report, so such a file is read to its end, but a file
  // that keeps growing must not make the read go on without bound.
  const TempDir dir;
  const std::filesystem::path path = dir.write("grows.rs", "");
  const Result<RegularFile, OpenError> file = open_regular_file(path, FollowLinks::No);
  ASSERT_TRUE(file.ok());
  const std::string chunk(1 << 20, 'x');
  {
    std::ofstream out(path, std::ios::binary | std::ios::app);
    for (int i = 0; i < 17; ++i) {
      out << chunk;
    }
  }
  std::string buffer;
  const Result<std::string_view, std::string> text = read_text(*file, buffer);
  ASSERT_FALSE(text.ok());
  EXPECT_EQ(text.error(), "File too large (os error 27)");
  EXPECT_LE(buffer.size(), std::size_t{17} << 20);
}

TEST(FileText, ADescriptorThatRefusesToWaitIsMadeToWait) {
  // A pipe left non-blocking stands in for a file system that honours O_NONBLOCK on reads: its
  // second read finds no data yet. The rest is written only once the reader has made the
  // descriptor wait, so the text is whole only if the reader does so and tries again.
  int ends[2];
  ASSERT_EQ(::pipe2(ends, O_CLOEXEC | O_NONBLOCK), 0);
  const RegularFile file(ends[0], 12);
  ASSERT_EQ(::write(ends[1], "first ", 6), 6);
  std::atomic<bool> done = false;
  std::thread writer([&] {
    while (!done && (::fcntl(ends[0], F_GETFL) & O_NONBLOCK) != 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(::write(ends[1], "second", 6), 6);
    ::close(ends[1]);
  });
  std::string buffer;
  const Result<std::string_view, std::string> text = read_text(file, buffer);
  done = true;
  writer.join();
  ASSERT_TRUE(text.ok()) << text.error();
  EXPECT_EQ(*text, "first second");
}

TEST(FileText, ReusedBufferYieldsOnlyTheCurrentFile) {
  const TempDir dir;
  const auto large = dir.write("large", std::string(10000, 'a') + "tail");
  const auto small = dir.write("small", "small");
  std::string buffer;
  ASSERT_TRUE(read_text_file(large, buffer).ok());
  const std::size_t grown = buffer.size();
  const Result<std::string_view, std::string> text = read_text_file(small, buffer);
  ASSERT_TRUE(text.ok());
  EXPECT_EQ(*text, "small");
  EXPECT_EQ(buffer.size(), grown) << "the buffer should be reused, not shrunk";
}

TEST(FileText, ReadsFilesWhoseReportedSizeIsWrong) {
  // Files under /proc report size 0 but have content; the reader must go on to the real end.
  const Result<std::string, std::string> text = read_text_file("/proc/self/status");
  ASSERT_TRUE(text.ok()) << text.error();
  EXPECT_TRUE(text->starts_with("Name:"));
  EXPECT_NE(text->find("\nPid:"), std::string::npos);

  // Such files also arrive a page or so per read, so a short read does not mean the end. Mapping
  // many separate regions makes the process's map span many pages, each region a line of it.
  constexpr std::size_t page = 4096;
  constexpr int regions = 300;
  std::vector<void *> mapped;
  for (int i = 0; i < regions; ++i) {
    void *region = ::mmap(nullptr, 2 * page, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(region, MAP_FAILED);
    // A second protection splits the mapping, so neighbouring regions never merge into one line.
    ::mprotect(region, page, PROT_NONE);
    mapped.push_back(region);
  }
  const Result<std::string, std::string> maps = read_text_file("/proc/self/maps");
  ASSERT_TRUE(maps.ok()) << maps.error();
  EXPECT_GT(maps->size(), 4 * page);
  int missing = 0;
  for (void *region : mapped) {
    const std::string start = fmt::format("{:x}-", reinterpret_cast<std::uintptr_t>(region));
    missing += maps->find(start) == std::string::npos ? 1 : 0;
    ::munmap(region, 2 * page);
  }
  EXPECT_EQ(missing, 0);
}

} // namespace
} // namespace varnel::support
