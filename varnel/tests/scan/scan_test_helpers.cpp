/*
 * Flattens the three record lists of a ScanResult into one string per record, so a test can
 * compare a whole result with one equality check and a failure prints the row that differs.
 */
#include "scan/scan_test_helpers.hpp"

namespace varnel::scan::testing_support {

const manifest::StageSet builtin_stages{"doc", "impl", "unit", "int"};

std::vector<std::string> hits_of(const ScanResult &result) {
  std::vector<std::string> out;
  for (const TagHit &hit : result.tags) {
    out.push_back(hit.stage.str() + " " + hit.id.str() + " " + hit.path.str() + ":" +
                  std::to_string(hit.line));
  }
  return out;
}

std::vector<std::string> malformed_of(const ScanResult &result) {
  std::vector<std::string> out;
  for (const MalformedTag &tag : result.malformed) {
    out.push_back(tag.path.str() + ":" + std::to_string(tag.line));
  }
  return out;
}

std::vector<std::string> errors_of(const ScanResult &result) {
  std::vector<std::string> out;
  for (const ScanError &error : result.errors) {
    out.push_back(error.path + ": " + error.message);
  }
  return out;
}

} // namespace varnel::scan::testing_support
