#include "output/trace_report.hpp"

#include "output/json_evidence.hpp"
#include "output/json_optional.hpp"
#include "support/invariant.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <utility>

namespace varnel::output {
namespace {

using nlohmann::ordered_json;

// The report records only borrow from the trace and the given lists; they live while the text is
// written.

struct JsonStage {
  bool complete = false;
  std::vector<JsonEvidence> evidence;
};

struct JsonRequirement {
  std::string_view id;
  std::optional<std::string_view> title;
  std::optional<std::string_view> type;
  std::span<const std::string> required_stages;
  // Taken from a sorted map, so already in byte order of the stage name.
  std::vector<std::pair<std::string_view, JsonStage>> stages;
};

struct JsonFinding {
  std::string_view code;
  std::string_view severity;
  std::optional<std::string_view> requirement_id;
  std::optional<std::string_view> stage;
  std::optional<std::string_view> criterion;
  std::optional<std::string_view> path;
  std::optional<std::uint64_t> line;
  std::optional<std::string_view> suggested_revision;
  std::string_view message;
};

struct JsonSummary {
  std::uint64_t requirement_count = 0;
  std::uint64_t complete_count = 0;
  std::uint64_t incomplete_count = 0;
  std::uint64_t finding_count = 0;
  std::map<std::string, std::uint64_t> counts_by_type;
};

struct JsonFilter {
  std::span<const std::string> groups;
  std::span<const std::string> ids;
  std::span<const std::string> effective_ids;
};

struct JsonDoc {
  std::uint32_t schema_version = 1;
  JsonSummary summary;
  std::optional<JsonFilter> filter;
  std::vector<JsonRequirement> requirements;
  std::vector<JsonFinding> findings;
};

JsonStage build_json_stage(const trace::StageStatus &status) {
  JsonStage stage{status.complete, {}};
  stage.evidence.reserve(status.evidence.size());
  for (const trace::Evidence &evidence : status.evidence) {
    stage.evidence.push_back(evidence_to_json(evidence));
  }
  return stage;
}

JsonRequirement build_json_requirement(const trace::RequirementTrace &requirement) {
  JsonRequirement json{requirement.id,
                       view_of(requirement.title),
                       view_of(requirement.type),
                       requirement.required_stages,
                       {}};
  for (const auto &[stage, status] : requirement.stages) {
    json.stages.emplace_back(stage, build_json_stage(status));
  }
  return json;
}

JsonFinding build_json_finding(const trace::Finding &finding) {
  return JsonFinding{finding.code,
                     manifest::priority_as_str(finding.severity),
                     view_of(finding.requirement_id),
                     view_of(finding.stage),
                     view_of(finding.criterion),
                     view_of(finding.path),
                     finding.line,
                     view_of(finding.suggested_revision),
                     finding.message};
}

JsonFilter filter_to_json(const ReportFilter &filter) {
  return JsonFilter{filter.groups, filter.ids, filter.effective_ids};
}

std::map<std::string, std::uint64_t>
count_by_type(const std::vector<trace::RequirementTrace> &requirements) {
  std::map<std::string, std::uint64_t> counts;
  for (const trace::RequirementTrace &requirement : requirements) {
    if (requirement.type) {
      ++counts[*requirement.type];
    }
  }
  return counts;
}

std::map<std::string, std::uint64_t>
count_by_type_refs(std::span<const trace::RequirementTrace *const> requirements) {
  std::map<std::string, std::uint64_t> counts;
  for (const trace::RequirementTrace *requirement : requirements) {
    if (requirement->type) {
      ++counts[*requirement->type];
    }
  }
  return counts;
}

bool requirement_is_complete(const trace::RequirementTrace &requirement) {
  return requirement.is_complete();
}

JsonSummary build_summary(const trace::Trace &trace,
                          std::span<const trace::RequirementTrace *const> requirements,
                          std::span<const trace::Finding *const> findings,
                          const ReportFilter *filter) {
  JsonSummary summary;
  summary.finding_count = findings.size();
  if (filter == nullptr) {
    trace::TraceSummary whole = trace::TraceSummary::of(trace);
    summary.requirement_count = whole.requirement_count;
    summary.complete_count = whole.complete_count;
    summary.incomplete_count = whole.incomplete_count;
    summary.counts_by_type = count_by_type(trace.requirements);
    return summary;
  }
  summary.requirement_count = requirements.size();
  for (const trace::RequirementTrace *requirement : requirements) {
    summary.complete_count += requirement_is_complete(*requirement) ? 1 : 0;
  }
  summary.incomplete_count = summary.requirement_count - summary.complete_count;
  summary.counts_by_type = count_by_type_refs(requirements);
  return summary;
}

// Each writer sets the members in declaration order, which `ordered_json` keeps.

ordered_json strings_to_json(std::span<const std::string> texts) {
  ordered_json array = ordered_json::array();
  for (const std::string &text : texts) {
    array.push_back(text);
  }
  return array;
}

ordered_json write_stage(const JsonStage &stage) {
  ordered_json object = ordered_json::object();
  object["complete"] = stage.complete;
  object["evidence"] = ordered_json::array();
  for (const JsonEvidence &evidence : stage.evidence) {
    object["evidence"].push_back(write_evidence(evidence));
  }
  return object;
}

ordered_json write_requirement(const JsonRequirement &requirement) {
  ordered_json object = ordered_json::object();
  object["id"] = requirement.id;
  set_optional(object, "title", requirement.title);
  set_optional(object, "type", requirement.type);
  object["requiredStages"] = strings_to_json(requirement.required_stages);
  ordered_json stages = ordered_json::object();
  for (const auto &[name, stage] : requirement.stages) {
    stages[std::string(name)] = write_stage(stage);
  }
  object["stages"] = std::move(stages);
  return object;
}

ordered_json write_finding(const JsonFinding &finding) {
  ordered_json object = ordered_json::object();
  object["code"] = finding.code;
  object["severity"] = finding.severity;
  set_optional(object, "requirementId", finding.requirement_id);
  set_optional(object, "stage", finding.stage);
  set_optional(object, "criterion", finding.criterion);
  set_optional(object, "path", finding.path);
  set_optional(object, "line", finding.line);
  set_optional(object, "suggestedRevision", finding.suggested_revision);
  object["message"] = finding.message;
  return object;
}

ordered_json write_summary(const JsonSummary &summary) {
  ordered_json object = ordered_json::object();
  object["requirementCount"] = summary.requirement_count;
  object["completeCount"] = summary.complete_count;
  object["incompleteCount"] = summary.incomplete_count;
  object["findingCount"] = summary.finding_count;
  if (!summary.counts_by_type.empty()) {
    ordered_json counts = ordered_json::object();
    for (const auto &[type, count] : summary.counts_by_type) {
      counts[type] = count;
    }
    object["countsByType"] = std::move(counts);
  }
  return object;
}

ordered_json write_doc(const JsonDoc &doc) {
  ordered_json object = ordered_json::object();
  object["schemaVersion"] = doc.schema_version;
  object["summary"] = write_summary(doc.summary);
  if (doc.filter) {
    ordered_json filter = ordered_json::object();
    filter["groups"] = strings_to_json(doc.filter->groups);
    filter["ids"] = strings_to_json(doc.filter->ids);
    filter["effectiveIds"] = strings_to_json(doc.filter->effective_ids);
    object["filter"] = std::move(filter);
  }
  object["requirements"] = ordered_json::array();
  for (const JsonRequirement &requirement : doc.requirements) {
    object["requirements"].push_back(write_requirement(requirement));
  }
  object["findings"] = ordered_json::array();
  for (const JsonFinding &finding : doc.findings) {
    object["findings"].push_back(write_finding(finding));
  }
  return object;
}

} // namespace

std::string trace_report_json(const trace::Trace &trace,
                              std::span<const trace::RequirementTrace *const> requirements,
                              std::span<const trace::Finding *const> findings,
                              const ReportFilter *filter) {
  JsonDoc doc;
  doc.summary = build_summary(trace, requirements, findings, filter);
  if (filter != nullptr) {
    doc.filter = filter_to_json(*filter);
  }
  doc.requirements.reserve(requirements.size());
  for (const trace::RequirementTrace *requirement : requirements) {
    doc.requirements.push_back(build_json_requirement(*requirement));
  }
  doc.findings.reserve(findings.size());
  for (const trace::Finding *finding : findings) {
    doc.findings.push_back(build_json_finding(*finding));
  }

  try {
    return write_doc(doc).dump(2);
  } catch (const nlohmann::json::exception &) {
    // The writer refuses only text that is not UTF-8, which no scan or manifest produces.
    invariant_failed("serialize trace report");
  }
}

std::string render_trace_report(const trace::Trace &trace,
                                std::span<const trace::RequirementTrace *const> requirements,
                                std::span<const trace::Finding *const> findings) {
  return trace_report_json(trace, requirements, findings, nullptr);
}

} // namespace varnel::output
