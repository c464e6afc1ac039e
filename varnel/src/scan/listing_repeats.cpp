#include "scan/listing_repeats.hpp"

namespace varnel::scan {

bool ListingRepeats::seen(std::string_view entry) {
  const auto offset = static_cast<std::size_t>(entry.data() - text_.data());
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
        for (std::size_t at = next_entry(0); at < offset; at = next_entry(at)) {
          seen_.insert(entry_at(at));
        }
        return !seen_.insert(entry).second;
      }
      first_run_end_ = offset;
    }
  }
  has_previous_ = true;
  previous_ = entry;
  if (runs_ == 2) {
    // Both runs ascend, so the first run's entries below this one are behind it for good.
    while ((first_run_at_ = next_entry(first_run_at_)) < first_run_end_) {
      std::size_t after = first_run_at_;
      const std::string_view earlier = entry_at(after);
      if (earlier > entry) {
        return false;
      }
      first_run_at_ = after;
      if (earlier == entry) {
        return true;
      }
    }
  }
  return false;
}

std::size_t ListingRepeats::next_entry(std::size_t at) const {
  while (at < text_.size() && text_[at] == '\0') {
    ++at;
  }
  return at;
}

std::string_view ListingRepeats::entry_at(std::size_t &at) const {
  std::size_t end = text_.find('\0', at);
  if (end == std::string_view::npos) {
    end = text_.size();
  }
  const std::string_view entry = text_.substr(at, end - at);
  at = end;
  return entry;
}

} // namespace varnel::scan
