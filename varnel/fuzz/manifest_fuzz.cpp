// Loads each input as a repository's varnel.toml. The loader reads the manifest by path and
// resolves scan roots against the repository, so the input is written into a directory of the
// target's own first.

#include "fuzz_input.hpp"

#include "manifest/manifest.hpp"
#include "support/utf8.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_set>

namespace {

namespace fs = std::filesystem;
using varnel::fuzz::require;
using namespace varnel::manifest;

// Owns a fresh directory for the life of the process and removes it at exit.
class ScratchRepository {
public:
  ScratchRepository() {
    std::string name = (fs::temp_directory_path() / "varnel-fuzz-XXXXXX").string();
    // mkdtemp creates the directory and rewrites the XXXXXX of the buffer in place, which is why
    // the name is a mutable string and root_ is set only afterwards; a failure aborts before any
    // input runs.
    require(::mkdtemp(name.data()) != nullptr, "a scratch directory can be made");
    root_ = name;
  }
  ScratchRepository(const ScratchRepository &) = delete;
  ScratchRepository &operator=(const ScratchRepository &) = delete;
  ~ScratchRepository() {
    // A destructor that runs at process exit has nowhere to report a removal error, so it is
    // dropped into ignored.
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  const fs::path &root() const { return root_; }

  void write_manifest(std::string_view text) const {
    // Truncating on open makes each input replace the one before, since the same directory serves
    // every run.
    std::ofstream out(root_ / "varnel.toml", std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closing before the check flushes the stream, so a write that failed shows up in good().
    out.close();
    require(out.good(), "the manifest can be written");
  }

private:
  fs::path root_;
};

void check_failure(const ManifestError &error) {
  require(error.message.starts_with("manifest_error: "), "a load error names itself");
  require(varnel::support::is_valid_utf8(error.message), "a load error is UTF-8");
}

void check_manifest(const Manifest &manifest) {
  const StageSet known = manifest.known_stages();
  std::unordered_set<std::string_view> ids;
  for (const Requirement &requirement : manifest.requirements) {
    // The set views the requirements' own strings, so it is valid only while the manifest lives;
    // insert reports false on a duplicate id.
    require(ids.insert(requirement.id).second, "requirement ids are unique");
    for (const std::string &stage : requirement.required_stages) {
      require(known.contains(stage), "required stages are known");
    }
  }
  for (const StageDef &stage : manifest.stages) {
    require(is_lower_name(stage.name), "custom stage names are lower names");
    require(std::find(std::begin(builtin_stages), std::end(builtin_stages), stage.name) ==
                std::end(builtin_stages),
            "custom stages are not built in");
  }
  for (const TypeDef &type : manifest.types) {
    require(is_upper_name(type.name), "type names are upper names");
  }
  for (const Signoff &signoff : manifest.signoffs) {
    // This runs after the requirement loop, so ids already holds every declared id.
    require(ids.contains(signoff.requirement), "sign-offs name declared requirements");
    require(known.contains(signoff.stage), "sign-offs name known stages");
  }
  std::unordered_set<std::string_view> group_names;
  for (const Group &group : manifest.groups) {
    // Group names are checked for duplicates apart from requirement ids, so a group may share a
    // name with a requirement.
    require(group_names.insert(group.name).second, "group names are unique");
    for (const std::string &member : group.requirements) {
      require(ids.contains(member), "groups hold declared requirements");
    }
  }
  for (const fs::path &root : manifest.scan_roots) {
    require(root.is_relative(), "scan roots are relative");
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  // Static, so the directory is made on the first input, reused by every later one and removed at
  // process exit.
  static const ScratchRepository repository;
  repository.write_manifest(varnel::fuzz::input_text(data, size));
  // The loader takes the directory, not the text, so the manifest must be written before this
  // call.
  const auto loaded = load_manifest(repository.root());
  // Either outcome is allowed: a load must give a consistent manifest or a well-formed error.
  if (loaded.ok()) {
    check_manifest(loaded.value());
  } else {
    check_failure(loaded.error());
  }
  return 0;
}
