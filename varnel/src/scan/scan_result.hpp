#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/shared_text.hpp"

namespace varnel::scan {

// Records one well-formed trace tag found in a comment. Its texts are shared: a scan repeats few
// stages and ids over many tags, and the tags of one file share its path.
struct TagHit {
  support::SharedText stage;
  support::SharedText id;
  support::SharedText path;
  std::uint64_t line = 0;
};

// Records a line that holds at least one tag-shaped token that is not a valid tag.
struct MalformedTag {
  support::SharedText path;
  std::uint64_t line = 0;
};

// Records a file or directory that the scan could not read, with the reason as text.
struct ScanError {
  std::string path;
  std::string message;
};

// Collects what one scan found, each list in the order of discovery; a default-constructed value
// is the empty result a scan starts from.
struct ScanResult {
  std::vector<TagHit> tags;
  std::vector<MalformedTag> malformed;
  std::vector<ScanError> errors;
};

} // namespace varnel::scan
