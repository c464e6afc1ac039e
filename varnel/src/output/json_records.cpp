/*
 * Streams trace records through a JsonWriter as key and value calls instead of building a JSON
 * value. MemberOrder picks declaration order or the sorted order a generic JSON object keeps, so
 * both outputs can agree byte for byte. The public writers call the private helpers, which emit
 * keys and values inside an object the caller has already begun.
 */
#include "output/json_records.hpp"

namespace varnel::output {
namespace {

void write_tag(JsonWriter &writer, const trace::Evidence::Tag &tag, MemberOrder order) {
  // By name, "line" sorts before "path".
  if (order == MemberOrder::ByName) {
    writer.key("line");
    writer.number(tag.line);
    writer.key("path");
    writer.string(tag.path);
  } else {
    writer.key("path");
    writer.string(tag.path);
    writer.key("line");
    writer.number(tag.line);
  }
}

void write_stage(JsonWriter &writer, const trace::StageStatus &status, MemberOrder order) {
  // "complete" sorts before "evidence", so both orders agree.
  writer.begin_object();
  writer.key("complete");
  writer.boolean(status.complete);
  writer.key("evidence");
  // The order is passed down so evidence inside a stage follows the same choice as the requirement
  // around it.
  write_array(writer, status.evidence, [order](JsonWriter &out, const trace::Evidence &evidence) {
    write_evidence(out, evidence, order);
  });
  writer.end_object();
}

void write_stages(JsonWriter &writer, const trace::RequirementTrace &requirement,
                  MemberOrder order) {
  writer.key("requiredStages");
  write_string_array(writer, requirement.required_stages);
  writer.key("stages");
  // The map keeps the stage names in byte order, which is also the order by name.
  writer.begin_object();
  for (const auto &[stage, status] : requirement.stages) {
    writer.key(stage);
    write_stage(writer, status, order);
  }
  writer.end_object();
}

} // namespace

void write_evidence(JsonWriter &writer, const trace::Evidence &evidence, MemberOrder order) {
  writer.begin_object();
  if (const trace::Evidence::Tag *tag = evidence.as_tag()) {
    write_tag(writer, *tag, order);
  } else {
    writer.key("url");
    writer.string(evidence.as_signoff()->url);
  }
  writer.end_object();
}

void write_requirement(JsonWriter &writer, const trace::RequirementTrace &requirement,
                       MemberOrder order) {
  writer.begin_object();
  writer.key("id");
  writer.string(requirement.id);
  // By name, "requiredStages" and "stages" sort before "title" and "type", and "id" before all of
  // them.
  if (order == MemberOrder::ByName) {
    write_stages(writer, requirement, order);
    write_optional(writer, "title", requirement.title);
    write_optional(writer, "type", requirement.type);
  } else {
    write_optional(writer, "title", requirement.title);
    write_optional(writer, "type", requirement.type);
    write_stages(writer, requirement, order);
  }
  writer.end_object();
}

void write_finding(JsonWriter &writer, const trace::Finding &finding, ReviewMembers review) {
  writer.begin_object();
  writer.key("code");
  writer.string(finding.code);
  writer.key("severity");
  writer.string(manifest::priority_as_str(finding.severity));
  // Findings keep one fixed member order whatever the caller's MemberOrder; the review switch only
  // hides "criterion" and "suggestedRevision".
  write_optional(writer, "requirementId", finding.requirement_id);
  write_optional(writer, "stage", finding.stage);
  if (review == ReviewMembers::Show) {
    write_optional(writer, "criterion", finding.criterion);
  }
  write_optional(writer, "path", finding.path);
  write_optional(writer, "line", finding.line);
  if (review == ReviewMembers::Show) {
    write_optional(writer, "suggestedRevision", finding.suggested_revision);
  }
  writer.key("message");
  writer.string(finding.message);
  writer.end_object();
}

} // namespace varnel::output
