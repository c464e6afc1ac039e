#include "trace/trace.hpp"

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <utility>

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
  sort_findings(findings, [](const Finding &a, const Finding &b) {
    return compare_trace_findings(a, b) < 0;
  });
}

void sort_findings(std::vector<Finding> &findings, FindingLess less) {
  // Findings mostly arrive in order already (a scan's records come file by file, line by line),
  // and one pass telling so is far cheaper than a sort.
  if (std::is_sorted(findings.begin(), findings.end(), less)) {
    return;
  }
  // A finding is large, so the sort orders positions and each finding then moves along its cycle
  // of the permutation, without a second list or a merge buffer of findings.
  std::vector<std::size_t> order(findings.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&findings, less](std::size_t a, std::size_t b) {
    return less(findings[a], findings[b]);
  });
  // order[i] names the finding that belongs at i; a placed position is marked by order[i] == i.
  for (std::size_t start = 0; start < order.size(); ++start) {
    if (order[start] == start) {
      continue;
    }
    Finding carried = std::move(findings[start]);
    std::size_t hole = start;
    while (order[hole] != start) {
      const std::size_t next = order[hole];
      findings[hole] = std::move(findings[next]);
      order[hole] = hole;
      hole = next;
    }
    findings[hole] = std::move(carried);
    order[hole] = hole;
  }
}

} // namespace varnel::trace
