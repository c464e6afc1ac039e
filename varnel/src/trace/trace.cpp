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

TraceSummary TraceSummary::of(const Trace &trace) {
  TraceSummary summary;
  summary.requirement_count = trace.requirements.size();
  summary.complete_count = static_cast<std::uint64_t>(
      std::count_if(trace.requirements.begin(), trace.requirements.end(),
                    [](const RequirementTrace &requirement) { return requirement.is_complete(); }));
  summary.incomplete_count = summary.requirement_count - summary.complete_count;
  summary.finding_count = trace.findings.size();
  return summary;
}

} // namespace varnel::trace
