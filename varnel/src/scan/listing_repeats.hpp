#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <unordered_set>

namespace varnel::scan {

// Returns the next entry of `listing` (each entry ended by a NUL, the last one's NUL optional) that
// begins at or after `at`, as a view into it, and moves `at` past it; empty entries are passed
// over, and none is left once the listing is.
std::optional<std::string_view> next_listed_path(std::string_view listing, std::size_t &at);

// Tells which entries of a listing repeat an earlier one, as git lists an unmerged path once per
// stage, without a set of every entry. Git lists the untracked files and then the tracked ones,
// each part in ascending byte order, so an entry is compared with the one before it, and the
// entries of a second ascending run with those of the first in a single merge-like pass. Correct
// for any listing: from a third run on, entries go through a set of all entries so far.
class ListingRepeats {
public:
  // `text` holds the listing, each entry ended by a NUL; empty entries are not entries.
  explicit ListingRepeats(std::string_view text) : text_(text) {}

  // Returns whether `entry`, a view of one entry within the text, was listed before; entries are
  // to be passed in the order of the listing, each once.
  bool seen(std::string_view entry);

private:
  std::string_view text_;
  std::size_t runs_ = 1;
  bool has_previous_ = false;
  std::string_view previous_;
  std::size_t first_run_at_ = 0;
  std::size_t first_run_end_ = 0;
  std::unordered_set<std::string_view> seen_;
};

} // namespace varnel::scan
