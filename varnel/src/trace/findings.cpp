#include "trace/trace.hpp"

#include <algorithm>

namespace varnel::trace {

std::string missing_stage_message(std::string_view stage) {
  if (stage == "doc") {
    return "Requirement is missing documentation evidence";
  }
  if (stage == "impl") {
    return "Requirement is missing implementation evidence";
  }
  if (stage == "unit") {
    return "Requirement is missing unit test evidence";
  }
  if (stage == "int") {
    return "Requirement is missing integration test evidence";
  }
  std::string message = "Requirement is missing ";
  message += stage;
  message += " evidence";
  return message;
}

std::strong_ordering compare_trace_findings(const Finding &a, const Finding &b) {
  // std::string and std::optional already give byte order with an absent value first.
  if (auto order = a.code <=> b.code; order != 0) {
    return order;
  }
  if (auto order = a.requirement_id <=> b.requirement_id; order != 0) {
    return order;
  }
  if (auto order = a.path <=> b.path; order != 0) {
    return order;
  }
  if (auto order = a.line <=> b.line; order != 0) {
    return order;
  }
  return a.stage <=> b.stage;
}

void sort_findings(std::vector<Finding> &findings) {
  std::stable_sort(findings.begin(), findings.end(), [](const Finding &a, const Finding &b) {
    return compare_trace_findings(a, b) < 0;
  });
}

} // namespace varnel::trace
