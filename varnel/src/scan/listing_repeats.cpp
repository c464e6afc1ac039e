/*
 * Tells which entries of a NUL-separated listing repeat earlier ones. A fall in byte order against
 * the previous entry starts a new run. A second run is merged against the first with a
 * forward-only cursor, and from a third run on a hash set of every earlier entry answers.
 */
#include "scan/listing_repeats.hpp"

namespace varnel::scan {

std::optional<std::string_view> next_listed_path(std::string_view listing, std::size_t &at) {
  while (at < listing.size()) {
    std::size_t end = listing.find('\0', at);
    if (end == std::string_view::npos) {
      end = listing.size();
    }
    const std::string_view entry = listing.substr(at, end - at);
    at = end + 1;
    if (!entry.empty()) {
      return entry;
    }
  }
  return std::nullopt;
}

bool ListingRepeats::seen(std::string_view entry) {
  const auto offset_of = [this](std::string_view listed) {
    return static_cast<std::size_t>(listed.data() - text_.data());
  };
  const std::size_t offset = offset_of(entry);
  // After a third run begins, the set holds every earlier entry.
  if (runs_ > 2) {
    return !seen_.insert(entry).second;
  }
  if (has_previous_) {
    if (entry == previous_) {
      return true;
    }
    if (entry < previous_) {
      ++runs_;
      if (runs_ > 2) {
        std::size_t at = 0;
        while (const std::optional<std::string_view> earlier = next_listed_path(text_, at)) {
          if (offset_of(*earlier) >= offset) {
            break;
          }
          seen_.insert(*earlier);
        }
        return !seen_.insert(entry).second;
      }
      // For "a", "b", "a", the third entry falls below "b", so the first run ends at offset 4 and
      // the merge below finds the first "a".
      first_run_end_ = offset;
    }
  }
  has_previous_ = true;
  previous_ = entry;
  if (runs_ == 2) {
    // Both runs ascend, so the first run's entries below this one are behind it for good.
    while (first_run_at_ < first_run_end_) {
      std::size_t after = first_run_at_;
      const std::optional<std::string_view> earlier = next_listed_path(text_, after);
      if (!earlier || offset_of(*earlier) >= first_run_end_) {
        first_run_at_ = first_run_end_;
        break;
      }
      // The cursor stays on a larger entry, which may still match a later one.
      if (*earlier > entry) {
        return false;
      }
      first_run_at_ = after;
      if (*earlier == entry) {
        return true;
      }
    }
  }
  return false;
}

} // namespace varnel::scan
