/*
 * Builds evidence values, judges whether a requirement's required stages are all complete, and
 * tallies a trace's requirements and findings into a summary; `of` starts from zero counts and
 * calls `count` once per requirement.
 */
#include "trace/trace.hpp"

#include <algorithm>
#include <utility>

namespace varnel::trace {

Evidence Evidence::tag(std::string path, std::uint64_t line) {
  return Evidence{Tag{std::move(path), line}};
}

Evidence Evidence::signoff(std::string url) { return Evidence{Signoff{std::move(url)}}; }

bool RequirementTrace::is_complete() const {
  return std::all_of(required_stages.begin(), required_stages.end(),
                     [this](const std::string &stage) {
                       auto entry = stages.find(stage);
                       return entry != stages.end() && entry->second.complete;
                     });
}

void TraceSummary::count(const RequirementTrace &requirement) {
  ++requirement_count;
  if (requirement.is_complete()) {
    ++complete_count;
  } else {
    ++incomplete_count;
  }
  if (requirement.type) {
    // `operator[]` inserts a zero count the first time a type is seen.
    ++counts_by_type[*requirement.type];
  }
}

TraceSummary TraceSummary::of(const Trace &trace) {
  TraceSummary summary;
  for (const RequirementTrace &requirement : trace.requirements) {
    summary.count(requirement);
  }
  // Findings are counted by list length only, whatever their code.
  summary.finding_count = trace.findings.size();
  return summary;
}

} // namespace varnel::trace
