#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <system_error>

namespace varnel::testing {

// Owns a fresh directory under the system's temporary directory and removes it with everything
// below it when destroyed, unless the running test has failed: then the directory is kept for a
// look at what the test saw, and its path is written to standard error.
class TempDir {
public:
  TempDir() {
    std::string name = (std::filesystem::temp_directory_path() / "varnel-test-XXXXXX").string();
    if (::mkdtemp(name.data()) == nullptr) {
      ADD_FAILURE() << "cannot create a temporary directory";
      return;
    }
    path_ = name;
  }
  TempDir(const TempDir &) = delete;
  TempDir &operator=(const TempDir &) = delete;
  ~TempDir() {
    if (path_.empty()) {
      return;
    }
    if (::testing::Test::HasFailure()) {
      std::cerr << "kept the failed test's directory " << path_.string() << "\n";
      return;
    }
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }

  const std::filesystem::path &path() const { return path_; }

  // Writes `content` to the file at `relative` below the directory, creating parent directories.
  std::filesystem::path write(std::string_view relative, std::string_view content) const {
    const std::filesystem::path file = path_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    EXPECT_TRUE(out.good()) << file;
    return file;
  }

  // Creates the directory at `relative` below the directory, with its parents.
  std::filesystem::path make_dir(std::string_view relative) const {
    const std::filesystem::path dir = path_ / relative;
    std::filesystem::create_directories(dir);
    return dir;
  }

  // Creates a symbolic link at `relative` below the directory that points to `target` as given.
  std::filesystem::path symlink(std::string_view target, std::string_view relative) const {
    const std::filesystem::path link = path_ / relative;
    std::filesystem::create_directories(link.parent_path());
    std::filesystem::create_symlink(target, link);
    return link;
  }

private:
  std::filesystem::path path_;
};

} // namespace varnel::testing
