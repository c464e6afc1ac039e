/*
 * Serializes a change contract as JSON through a JsonWriter. write_contract emits the top-level
 * object in a fixed member order: schema version, kind, summary counts, targets, obligations,
 * related, context files, an empty annotations array and findings. Each array element is handed to
 * a small per-type writer. Rendering to a string and streaming to a sink both call that same
 * function with the same refusal text. While the targets are written, the writer's refusal text is
 * switched to the trace report's.
 */
#include "change/change_contract_json.hpp"

#include "output/json_records.hpp"
#include "output/json_writer.hpp"

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace varnel::change {
namespace {

using output::JsonWriter;
using output::MemberOrder;

void write_count(JsonWriter &writer, std::string_view name, std::uint64_t count) {
  writer.key(name);
  writer.number(count);
}

// Every count except one is a vector size. The unsatisfied count is derived: three obligations
// with one satisfied give obligationCount 3 and unsatisfiedObligationCount 2.
void write_summary(JsonWriter &writer, const ChangeCompile &contract) {
  const auto unsatisfied =
      std::count_if(contract.obligations.begin(), contract.obligations.end(),
                    [](const Obligation &obligation) { return !obligation.satisfied; });
  writer.begin_object();
  write_count(writer, "targetCount", contract.targets.size());
  write_count(writer, "relatedCount", contract.related.size());
  write_count(writer, "obligationCount", contract.obligations.size());
  write_count(writer, "unsatisfiedObligationCount", static_cast<std::uint64_t>(unsatisfied));
  write_count(writer, "contextFileCount", contract.context_files.size());
  write_count(writer, "findingCount", contract.findings.size());
  writer.end_object();
}

// The targets show the trace report's requirement objects as a generic JSON value shows them,
// with every object's members sorted by name.
void write_targets(JsonWriter &writer, const ChangeCompile &contract) {
  // The contract's refusal text is saved and restored after the array. A refusal inside the
  // targets then names the trace report, and a refusal after them names the contract again.
  const std::string_view contract_refusal = writer.refusal;
  writer.refusal = "serialize trace report";
  output::write_array(writer, contract.targets,
                      [](JsonWriter &out, const trace::RequirementTrace &target) {
                        // ByName sorts every object's members by name, unlike the evidence inside
                        // obligations, which keeps its declared order.
                        output::write_requirement(out, target, MemberOrder::ByName);
                      });
  writer.refusal = contract_refusal;
}

void write_obligation(JsonWriter &writer, const Obligation &obligation) {
  writer.begin_object();
  writer.key("requirementId");
  writer.string(obligation.requirement_id);
  writer.key("stage");
  writer.string(obligation.stage);
  writer.key("satisfied");
  writer.boolean(obligation.satisfied);
  writer.key("evidence");
  output::write_array(writer, obligation.evidence,
                      [](JsonWriter &out, const trace::Evidence &evidence) {
                        output::write_evidence(out, evidence, MemberOrder::Declared);
                      });
  writer.end_object();
}

void write_related(JsonWriter &writer, const Related &related) {
  writer.begin_object();
  writer.key("id");
  writer.string(related.id);
  output::write_optional(writer, "title", related.title);
  writer.key("sharedFiles");
  output::write_string_array(writer, related.shared_files);
  writer.end_object();
}

void write_context_tag(JsonWriter &writer, const ContextTag &tag) {
  writer.begin_object();
  writer.key("requirementId");
  writer.string(tag.requirement_id);
  writer.key("stage");
  writer.string(tag.stage);
  writer.key("line");
  writer.number(tag.line);
  output::write_optional(writer, "enclosingSymbol", tag.enclosing_symbol);
  writer.end_object();
}

void write_context_file(JsonWriter &writer, const ContextFile &file) {
  writer.begin_object();
  writer.key("path");
  writer.string(file.path);
  output::write_optional(writer, "resolution", file.resolution);
  writer.key("tags");
  output::write_array(writer, file.tags, write_context_tag);
  writer.end_object();
}

void write_finding(JsonWriter &writer, const trace::Finding &finding) {
  // Passing Omit leaves the review members out of each finding object.
  output::write_finding(writer, finding, output::ReviewMembers::Omit);
}

void write_contract(JsonWriter &writer, const ChangeCompile &contract) {
  writer.begin_object();
  writer.key("schemaVersion");
  // The schema version is the fixed number 1, and annotations below is always written as an empty
  // array.
  writer.number(1);
  writer.key("kind");
  writer.string("changeContract");
  writer.key("summary");
  write_summary(writer, contract);
  writer.key("targets");
  write_targets(writer, contract);
  writer.key("obligations");
  output::write_array(writer, contract.obligations, write_obligation);
  writer.key("related");
  output::write_array(writer, contract.related, write_related);
  writer.key("contextFiles");
  output::write_array(writer, contract.context_files, write_context_file);
  writer.key("annotations");
  writer.begin_array();
  writer.end_array();
  writer.key("findings");
  output::write_array(writer, contract.findings, write_finding);
  writer.end_object();
}

// What a refused text is reported with, whether the contract is rendered or streamed.
constexpr std::string_view contract_serialization = "serialize change contract";

} // namespace

// The trace parameter is unused, and this overload forwards to the one-argument form, so both give
// the same text.
std::string render_change_contract(const ChangeCompile &contract, const trace::Trace & /*trace*/) {
  return render_change_contract(contract);
}

std::string render_change_contract(const ChangeCompile &contract) {
  // The writer refuses only text that is not UTF-8, which no scan or manifest produces.
  return output::json_text(contract_serialization,
                           [&contract](JsonWriter &writer) { write_contract(writer, contract); });
}

// Streaming uses the same writer function and refusal text as rendering, so the pieces joined
// together equal what render_change_contract returns.
void stream_change_contract(const ChangeCompile &contract, const output::JsonSink &sink) {
  output::stream_json(
      contract_serialization, [&contract](JsonWriter &writer) { write_contract(writer, contract); },
      sink);
}

} // namespace varnel::change
