#pragma once

// Readable rows of scan records, so that whole results compare at once and a failure shows which
// record differs.

#include "manifest/manifest.hpp"
#include "scan/scan_result.hpp"

#include <string>
#include <vector>

namespace varnel::scan::testing_support {

// The four built-in stages, as a manifest without custom stages knows them.
extern const manifest::StageSet builtin_stages;

// Returns each tag hit as "stage id path:line", in the result's order.
std::vector<std::string> hits_of(const ScanResult &result);

// Returns each malformed tag as "path:line", in the result's order.
std::vector<std::string> malformed_of(const ScanResult &result);

// Returns each scan error as "path: message", in the result's order.
std::vector<std::string> errors_of(const ScanResult &result);

} // namespace varnel::scan::testing_support
