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

namespace {

// Sorts `order` stably by merging its ascending runs pairwise. Findings arrive as a few long runs,
// one per kind of finding and per part of a listing, so this costs a few passes where a general
// sort would cost one per halving of the whole list.
template <typename Less> void merge_sorted_runs(std::vector<std::size_t> &order, Less less) {
  std::vector<std::size_t> bounds{0};
  for (std::size_t i = 1; i < order.size(); ++i) {
    if (less(order[i], order[i - 1])) {
      bounds.push_back(i);
    }
  }
  bounds.push_back(order.size());
  // Merging neighbours only, the earlier run first, keeps equal findings in their arrival order.
  while (bounds.size() > 2) {
    std::vector<std::size_t> merged{0};
    std::size_t run = 0;
    for (; run + 2 < bounds.size(); run += 2) {
      std::inplace_merge(order.begin() + static_cast<std::ptrdiff_t>(bounds[run]),
                         order.begin() + static_cast<std::ptrdiff_t>(bounds[run + 1]),
                         order.begin() + static_cast<std::ptrdiff_t>(bounds[run + 2]), less);
      merged.push_back(bounds[run + 2]);
    }
    if (run + 1 < bounds.size()) {
      merged.push_back(bounds.back());
    }
    bounds = std::move(merged);
  }
}

} // namespace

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
  merge_sorted_runs(order, [&findings, less](std::size_t a, std::size_t b) {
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
