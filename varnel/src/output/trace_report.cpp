/*
 * Builds the trace report as one JSON object: a schema version, a summary of counts, the filter
 * when one is given, then the requirement traces and the findings in the order given. `summarize`
 * decides what the counts cover. `trace_report_json` hands a writing callback to `json_text`,
 * which runs it twice, first to measure and then to write.
 */
#include "output/trace_report.hpp"

#include "output/json_records.hpp"
#include "output/json_writer.hpp"

#include <cstdint>

namespace varnel::output {
namespace {

trace::TraceSummary summarize(const trace::Trace &trace,
                              std::span<const trace::RequirementTrace *const> requirements,
                              std::span<const trace::Finding *const> findings,
                              const ReportFilter *filter) {
  trace::TraceSummary summary;
  // Without a filter the counts cover the whole trace; with one, only the requirements passed in,
  // so the summary agrees with the listed requirements.
  if (filter == nullptr) {
    summary = trace::TraceSummary::of(trace);
  } else {
    for (const trace::RequirementTrace *requirement : requirements) {
      summary.count(*requirement);
    }
  }
  // The finding count always comes from the given findings, replacing any value set above.
  summary.finding_count = findings.size();
  return summary;
}

void write_count(JsonWriter &writer, std::string_view name, std::uint64_t count) {
  writer.key(name);
  writer.number(count);
}

void write_summary(JsonWriter &writer, const trace::TraceSummary &summary) {
  writer.begin_object();
  write_count(writer, "requirementCount", summary.requirement_count);
  write_count(writer, "completeCount", summary.complete_count);
  write_count(writer, "incompleteCount", summary.incomplete_count);
  write_count(writer, "findingCount", summary.finding_count);
  // An empty map leaves `countsByType` out instead of writing an empty object.
  if (!summary.counts_by_type.empty()) {
    writer.key("countsByType");
    writer.begin_object();
    for (const auto &[type, count] : summary.counts_by_type) {
      // Each type name becomes a member name, in the map's iteration order.
      write_count(writer, type, count);
    }
    writer.end_object();
  }
  writer.end_object();
}

void write_filter(JsonWriter &writer, const ReportFilter &filter) {
  writer.begin_object();
  writer.key("groups");
  write_string_array(writer, filter.groups);
  writer.key("ids");
  write_string_array(writer, filter.ids);
  writer.key("effectiveIds");
  write_string_array(writer, filter.effective_ids);
  writer.end_object();
}

} // namespace

std::string trace_report_json(const trace::Trace &trace,
                              std::span<const trace::RequirementTrace *const> requirements,
                              std::span<const trace::Finding *const> findings,
                              const ReportFilter *filter) {
  const trace::TraceSummary summary = summarize(trace, requirements, findings, filter);
  // The writer refuses only text that is not UTF-8, which no scan or manifest produces.
  return json_text("serialize trace report", [&](JsonWriter &writer) {
    // The callback runs once for each pass and reads only captured, unchanged values. Both passes
    // therefore write the same bytes, and the size measured first fits the text written second.
    writer.begin_object();
    writer.key("schemaVersion");
    writer.number(1);
    writer.key("summary");
    write_summary(writer, summary);
    // The `filter` member appears only in a filtered report, matching how `summarize` chose its
    // counts.
    if (filter != nullptr) {
      writer.key("filter");
      write_filter(writer, *filter);
    }
    writer.key("requirements");
    write_array(writer, requirements,
                [](JsonWriter &out, const trace::RequirementTrace *requirement) {
                  write_requirement(out, *requirement, MemberOrder::Declared);
                });
    writer.key("findings");
    write_array(writer, findings, [](JsonWriter &out, const trace::Finding *finding) {
      write_finding(out, *finding, ReviewMembers::Show);
    });
    writer.end_object();
  });
}

std::string render_trace_report(const trace::Trace &trace,
                                std::span<const trace::RequirementTrace *const> requirements,
                                std::span<const trace::Finding *const> findings) {
  return trace_report_json(trace, requirements, findings, nullptr);
}

} // namespace varnel::output
