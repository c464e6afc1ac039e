/*
 * Creates the scratch directory for generated inputs, writes input files into it and makes it a
 * git repository. Failure to create, write or initialise throws std::runtime_error, while errors
 * when removing the directory on destruction are ignored.
 */
#include "scratch_dir.hpp"

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

#include "support/process.hpp"

namespace varnel::bench {

ScratchDir::ScratchDir() {
  std::string name = (std::filesystem::temp_directory_path() / "varnel-bench-XXXXXX").string();
  // mkdtemp overwrites the trailing XXXXXX of the buffer in place with a unique suffix, so `name`
  // holds the created path afterwards.
  if (::mkdtemp(name.data()) == nullptr) {
    throw std::runtime_error("cannot create a temporary directory");
  }
  path_ = name;
}

ScratchDir::~ScratchDir() {
  // The error_code overload keeps the destructor from throwing, for example during unwinding after
  // a failed benchmark.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void write_file(const std::filesystem::path &root, std::string_view relative,
                std::string_view content) {
  const std::filesystem::path file = root / relative;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  if (!out.good()) {
    throw std::runtime_error("cannot write " + file.string());
  }
}

void init_git(const std::filesystem::path &root) {
  const auto output = support::run_process({"git", {"init", "-q", root.string()}, std::nullopt});
  if (!output || !output->status.success()) {
    throw std::runtime_error("git init failed in " + root.string());
  }
}

} // namespace varnel::bench
