/*
 * Maps a path as it is displayed, with names that are not UTF-8 shown lossily, back to the real
 * bytes on disk, and reads the file there. resolve_shown_path walks the shown path one component
 * at a time. It keeps a component that holds no replacement character, or that exists under
 * exactly that name. Otherwise it looks the component up among its directory's undecodable names,
 * which names_in lists once per directory into the caller's cache. read_shown_text_file resolves
 * the path first, then reads the file.
 */
#include "support/shown_path.hpp"

#include <dirent.h>

#include "support/file_text.hpp"
#include "support/regular_file.hpp"
#include "support/utf8.hpp"

namespace varnel::support {

namespace {

constexpr std::string_view replacement_character = "\xEF\xBF\xBD";

// Lists only the names that are not UTF-8: a valid name reads as itself and is found by its
// exact name before any listing is consulted. A directory that cannot be listed answers to none.
ShownNameCache::Names undecodable_names(const std::filesystem::path &dir) {
  ShownNameCache::Names names;
  DIR *handle = ::opendir(dir.c_str());
  if (handle == nullptr) {
    return names;
  }
  while (const dirent *entry = ::readdir(handle)) {
    const std::string_view name = entry->d_name;
    if (is_valid_utf8(name)) {
      continue;
    }
    // Two undecodable names that decode to the same text leave that key with no name, so a lookup
    // of that text fails instead of picking one of them; a third such name finds the key already
    // emptied and leaves it so.
    const auto [slot, inserted] = names.try_emplace(decode_utf8_lossy(name), std::string(name));
    if (!inserted) {
      slot->second.reset();
    }
  }
  ::closedir(handle);
  return names;
}

const ShownNameCache::Names &names_in(const std::filesystem::path &root, const std::string &dir,
                                      ShownNameCache &cache) {
  const auto found = cache.directories.find(dir);
  if (found != cache.directories.end()) {
    return found->second;
  }
  return cache.directories.emplace(dir, undecodable_names(root / dir)).first->second;
}

} // namespace

std::optional<std::string> resolve_shown_path(const std::filesystem::path &root,
                                              std::string_view shown, ShownNameCache &cache) {
  // Without a replacement character every name reads as itself, so no directory needs listing.
  if (shown.find(replacement_character) == std::string_view::npos) {
    return std::string(shown);
  }
  std::string real;
  std::size_t start = 0;
  while (true) {
    std::size_t end = shown.find('/', start);
    if (end == std::string_view::npos) {
      end = shown.size();
    }
    const std::string_view name = shown.substr(start, end - start);
    const std::size_t dir_length = real.size();
    real.append(name);
    // An entry of exactly the shown name is taken first, so a real name that holds the replacement
    // character itself resolves without a listing.
    if (name.find(replacement_character) != std::string_view::npos && !entry_exists(root / real)) {
      real.resize(dir_length);
      // The directory's own path without its trailing separator keys the cache.
      const std::string dir = real.substr(0, dir_length == 0 ? 0 : dir_length - 1);
      const ShownNameCache::Names &names = names_in(root, dir, cache);
      const auto match = names.find(std::string(name));
      // No undecodable name in the directory reads as this component, or more than one does.
      if (match == names.end() || !match->second) {
        return std::nullopt;
      }
      real.append(*match->second);
    }
    if (end == shown.size()) {
      return real;
    }
    real.push_back('/');
    start = end + 1;
  }
}

Result<std::string_view, std::string> read_shown_text_file(const std::filesystem::path &root,
                                                           std::string_view shown,
                                                           ShownNameCache &cache,
                                                           std::string &buffer) {
  const std::optional<std::string> real = resolve_shown_path(root, shown, cache);
  if (!real) {
    return Err{std::string("no single entry has a name that reads as the path")};
  }
  return read_text_file(root / *real, buffer);
}

} // namespace varnel::support
