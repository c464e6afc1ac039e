#include "change/change_contract_json.hpp"

#include "output/json_evidence.hpp"
#include "output/json_optional.hpp"
#include "output/trace_report.hpp"
#include "support/invariant.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>

namespace varnel::change {
namespace {

using nlohmann::ordered_json;
using output::evidence_to_json;
using output::JsonEvidence;
using output::set_optional;
using output::view_of;
using output::write_evidence;

// The contract records only borrow from the contract; they live while the text is written.

struct JsonSummary {
  std::uint64_t target_count = 0;
  std::uint64_t related_count = 0;
  std::uint64_t obligation_count = 0;
  std::uint64_t unsatisfied_obligation_count = 0;
  std::uint64_t context_file_count = 0;
  std::uint64_t finding_count = 0;
};

struct JsonObligation {
  std::string_view requirement_id;
  std::string_view stage;
  bool satisfied = false;
  std::vector<JsonEvidence> evidence;
};

struct JsonRelated {
  std::string_view id;
  std::optional<std::string_view> title;
  std::span<const std::string> shared_files;
};

struct JsonContextTag {
  std::string_view requirement_id;
  std::string_view stage;
  std::uint64_t line = 0;
  std::optional<std::string_view> enclosing_symbol;
};

struct JsonContextFile {
  std::string_view path;
  std::optional<std::string_view> resolution;
  std::vector<JsonContextTag> tags;
};

struct JsonContractFinding {
  std::string_view code;
  std::string_view severity;
  std::optional<std::string_view> requirement_id;
  std::optional<std::string_view> stage;
  std::optional<std::string_view> path;
  std::optional<std::uint64_t> line;
  std::string_view message;
};

struct JsonContract {
  std::uint32_t schema_version = 1;
  std::string_view kind = "changeContract";
  JsonSummary summary;
  // A generic value: its objects keep their members sorted by name.
  nlohmann::json targets;
  std::vector<JsonObligation> obligations;
  std::vector<JsonRelated> related;
  std::vector<JsonContextFile> context_files;
  std::vector<JsonContractFinding> findings;
};

std::uint64_t unsatisfied_obligation_count(const ChangeCompile &contract) {
  return static_cast<std::uint64_t>(
      std::count_if(contract.obligations.begin(), contract.obligations.end(),
                    [](const Obligation &obligation) { return !obligation.satisfied; }));
}

// The targets are the trace report's requirement objects, read back as generic values.
nlohmann::json targets_from_trace_report(const ChangeCompile &contract, const trace::Trace &trace) {
  std::vector<const trace::RequirementTrace *> targets;
  targets.reserve(contract.targets.size());
  for (const trace::RequirementTrace &target : contract.targets) {
    targets.push_back(&target);
  }
  std::string report = output::render_trace_report(trace, targets, {});

  nlohmann::json value = nlohmann::json::parse(report, nullptr, /*allow_exceptions=*/false);
  expect_invariant(!value.is_discarded(), "kernel JSON parses");
  if (value.is_object()) {
    auto requirements = value.find("requirements");
    if (requirements != value.end() && requirements->is_array()) {
      return std::move(*requirements);
    }
  }
  return nlohmann::json::array();
}

JsonContract build_contract(const ChangeCompile &contract, const trace::Trace &trace) {
  JsonContract json;
  json.targets = targets_from_trace_report(contract, trace);
  json.summary = JsonSummary{contract.targets.size(),       contract.related.size(),
                             contract.obligations.size(),   unsatisfied_obligation_count(contract),
                             contract.context_files.size(), contract.findings.size()};

  for (const Obligation &obligation : contract.obligations) {
    JsonObligation entry{obligation.requirement_id, obligation.stage, obligation.satisfied, {}};
    for (const trace::Evidence &evidence : obligation.evidence) {
      entry.evidence.push_back(evidence_to_json(evidence));
    }
    json.obligations.push_back(std::move(entry));
  }
  for (const Related &related : contract.related) {
    json.related.push_back(JsonRelated{related.id, view_of(related.title), related.shared_files});
  }
  for (const ContextFile &file : contract.context_files) {
    JsonContextFile entry{file.path, view_of(file.resolution), {}};
    for (const ContextTag &tag : file.tags) {
      entry.tags.push_back(
          JsonContextTag{tag.requirement_id, tag.stage, tag.line, view_of(tag.enclosing_symbol)});
    }
    json.context_files.push_back(std::move(entry));
  }
  for (const trace::Finding &finding : contract.findings) {
    json.findings.push_back(JsonContractFinding{
        finding.code, manifest::priority_as_str(finding.severity), view_of(finding.requirement_id),
        view_of(finding.stage), view_of(finding.path), finding.line, finding.message});
  }
  return json;
}

// Each writer sets the members in declaration order, which `ordered_json` keeps.

ordered_json write_summary(const JsonSummary &summary) {
  ordered_json object = ordered_json::object();
  object["targetCount"] = summary.target_count;
  object["relatedCount"] = summary.related_count;
  object["obligationCount"] = summary.obligation_count;
  object["unsatisfiedObligationCount"] = summary.unsatisfied_obligation_count;
  object["contextFileCount"] = summary.context_file_count;
  object["findingCount"] = summary.finding_count;
  return object;
}

ordered_json write_obligation(const JsonObligation &obligation) {
  ordered_json object = ordered_json::object();
  object["requirementId"] = obligation.requirement_id;
  object["stage"] = obligation.stage;
  object["satisfied"] = obligation.satisfied;
  object["evidence"] = ordered_json::array();
  for (const JsonEvidence &evidence : obligation.evidence) {
    object["evidence"].push_back(write_evidence(evidence));
  }
  return object;
}

ordered_json write_related(const JsonRelated &related) {
  ordered_json object = ordered_json::object();
  object["id"] = related.id;
  set_optional(object, "title", related.title);
  object["sharedFiles"] = ordered_json::array();
  for (const std::string &path : related.shared_files) {
    object["sharedFiles"].push_back(path);
  }
  return object;
}

ordered_json write_context_file(const JsonContextFile &file) {
  ordered_json object = ordered_json::object();
  object["path"] = file.path;
  set_optional(object, "resolution", file.resolution);
  object["tags"] = ordered_json::array();
  for (const JsonContextTag &tag : file.tags) {
    ordered_json entry = ordered_json::object();
    entry["requirementId"] = tag.requirement_id;
    entry["stage"] = tag.stage;
    entry["line"] = tag.line;
    set_optional(entry, "enclosingSymbol", tag.enclosing_symbol);
    object["tags"].push_back(std::move(entry));
  }
  return object;
}

ordered_json write_finding(const JsonContractFinding &finding) {
  ordered_json object = ordered_json::object();
  object["code"] = finding.code;
  object["severity"] = finding.severity;
  set_optional(object, "requirementId", finding.requirement_id);
  set_optional(object, "stage", finding.stage);
  set_optional(object, "path", finding.path);
  set_optional(object, "line", finding.line);
  object["message"] = finding.message;
  return object;
}

template <typename Record, typename Writer>
ordered_json write_array(const std::vector<Record> &records, Writer write) {
  ordered_json array = ordered_json::array();
  for (const Record &record : records) {
    array.push_back(write(record));
  }
  return array;
}

ordered_json write_contract(const JsonContract &contract) {
  ordered_json object = ordered_json::object();
  object["schemaVersion"] = contract.schema_version;
  object["kind"] = contract.kind;
  object["summary"] = write_summary(contract.summary);
  // Converting the generic value copies its members in their sorted order.
  object["targets"] = ordered_json(contract.targets);
  object["obligations"] = write_array(contract.obligations, write_obligation);
  object["related"] = write_array(contract.related, write_related);
  object["contextFiles"] = write_array(contract.context_files, write_context_file);
  object["annotations"] = ordered_json::array();
  object["findings"] = write_array(contract.findings, write_finding);
  return object;
}

} // namespace

std::string render_change_contract(const ChangeCompile &contract, const trace::Trace &trace) {
  JsonContract json = build_contract(contract, trace);
  try {
    return write_contract(json).dump(2);
  } catch (const nlohmann::json::exception &) {
    // The writer refuses only text that is not UTF-8, which no scan or manifest produces.
    invariant_failed("serialize change contract");
  }
}

} // namespace varnel::change
