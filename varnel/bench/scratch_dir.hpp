#pragma once

#include <filesystem>
#include <string_view>

namespace varnel::bench {

// Owns a fresh directory under the system's temporary directory for generated inputs and removes
// it with everything below it when destroyed.
class ScratchDir {
public:
  ScratchDir();
  ScratchDir(const ScratchDir &) = delete;
  ScratchDir &operator=(const ScratchDir &) = delete;
  ~ScratchDir();

  const std::filesystem::path &path() const { return path_; }

private:
  std::filesystem::path path_;
};

// Writes `content` to the file at `relative` below `root`, creating parent directories; throws
// `std::runtime_error` when the file cannot be written, since a benchmark without its input
// measures nothing.
void write_file(const std::filesystem::path &root, std::string_view relative,
                std::string_view content);

// Runs `git init` in `root` so that the tool lists the files through git, as in real use.
void init_git(const std::filesystem::path &root);

} // namespace varnel::bench
