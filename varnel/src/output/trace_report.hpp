#pragma once

#include "trace/trace.hpp"

#include <span>
#include <string>
#include <vector>

namespace varnel::output {

// Describes the selection a report shows; the report writes the lists unchanged.
struct ReportFilter {
  std::vector<std::string> groups;
  std::vector<std::string> ids;
  std::vector<std::string> effective_ids;
};

// Returns the trace report (schema version 1) of the given requirement traces and findings, in
// the given order, as pretty-printed JSON without a trailing line break; the summary counts the
// whole `trace` when `filter` is null and the given requirements otherwise. The pointers must be
// non-null; a failure of the JSON writer throws "serialize trace report".
std::string trace_report_json(const trace::Trace &trace,
                              std::span<const trace::RequirementTrace *const> requirements,
                              std::span<const trace::Finding *const> findings,
                              const ReportFilter *filter);

// Returns `trace_report_json` of the given requirement traces and findings without a filter.
std::string render_trace_report(const trace::Trace &trace,
                                std::span<const trace::RequirementTrace *const> requirements,
                                std::span<const trace::Finding *const> findings);

} // namespace varnel::output
