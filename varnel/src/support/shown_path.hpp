#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "support/result.hpp"

namespace varnel::support {

// Remembers, for each directory listed while resolving shown paths, its names that are not valid
// UTF-8 keyed by how they read once decoded (none when several read the same), so that each
// directory is listed once however many of its names are looked for. Keyed by the directory's
// real path relative to the root; one value serves one root for the length of one task.
struct ShownNameCache {
  using Names = std::unordered_map<std::string, std::optional<std::string>>;
  std::unordered_map<std::string, Names> directories;
};

// Returns the real path, relative to `root` with "/" separators, of the entry that the text
// `shown` displays once every name in it is decoded with U+FFFD for what is not UTF-8. Each
// component stands for itself when it holds no U+FFFD (no other name reads as such a text) or
// when an entry of exactly that name exists; otherwise it stands for the one entry of its
// directory whose name reads as it. Returns nothing when no entry or more than one does. The
// scan keeps only files that this gives back under their shown path, so whoever reads a file by
// its shown path later reaches the same file.
std::optional<std::string> resolve_shown_path(const std::filesystem::path &root,
                                              std::string_view shown, ShownNameCache &cache);

// Reads as UTF-8 text, into `buffer` as `read_text` does, the file below `root` that `shown`
// displays (see `resolve_shown_path`), following links. Fails when no single entry answers to
// `shown` or with the failure of the open or the read.
Result<std::string_view, std::string> read_shown_text_file(const std::filesystem::path &root,
                                                           std::string_view shown,
                                                           ShownNameCache &cache,
                                                           std::string &buffer);

} // namespace varnel::support
