/*
 * Tests the JSON records written for one requirement and one finding. A requirement written with
 * members by name must equal its declared-order text after nlohmann::json reparses it, sorts it
 * and reprints it. A finding's review members are written only when asked. Each record goes into
 * its own JsonWriter and only its text is compared.
 */
#include "output/json_records.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace varnel::output {
namespace {

// ordered_json keeps members in the order written, so the names come back as laid out, not sorted.
std::vector<std::string> member_names(const std::string &text) {
  const nlohmann::ordered_json object = nlohmann::ordered_json::parse(text);
  std::vector<std::string> names;
  for (const auto &[name, value] : object.items()) {
    names.push_back(name);
  }
  return names;
}

// The first writer argument is the message the writer raises on refused text; none is expected
// here.
std::string requirement_text(const trace::RequirementTrace &requirement, MemberOrder order) {
  JsonWriter writer("refused");
  write_requirement(writer, requirement, order);
  return writer.text;
}

// The order by name stands for reading the declared order back as a generic JSON value, whose
// objects sort their members; the two must agree for every shape a requirement takes.
TEST(WriteRequirement, ByNameMatchesTheDeclaredFormReadBackAsAGenericValue) {
  // Quotes and a line break test escaping. The stages are out of name order, and "Review" is
  // outside the required stages. Its capital letter sorts before the lowercase names.
  trace::RequirementTrace full;
  full.id = "REQ-\"1\"";
  full.title = "Title\nwith a break";
  full.type = "FUNC";
  full.required_stages = {"unit", "doc"};
  full.stages["doc"] = {
      true, {trace::Evidence::tag("docs/a.md", 3), trace::Evidence::signoff("https://ci/1")}};
  full.stages["unit"] = {false, {}};
  full.stages["Review"] = {true, {trace::Evidence::signoff("https://r")}};

  // An id alone leaves every optional member absent; typed_only adds a type without a title.
  trace::RequirementTrace bare;
  bare.id = "REQ-2";

  trace::RequirementTrace typed_only = bare;
  typed_only.type = "SAFE";

  for (const trace::RequirementTrace *requirement : {&full, &bare, &typed_only}) {
    const std::string declared = requirement_text(*requirement, MemberOrder::Declared);
    // Plain nlohmann::json sorts object members by name, and dump(2) gives the same two-space
    // layout the writer uses.
    EXPECT_EQ(requirement_text(*requirement, MemberOrder::ByName),
              nlohmann::json::parse(declared).dump(2))
        << declared;
  }
}

TEST(WriteFinding, ShowsReviewMembersOnlyWhenAsked) {
  trace::Finding finding;
  finding.code = "missing_stage";
  finding.message = "m";
  finding.requirement_id = "REQ-1";
  finding.stage = "doc";
  finding.path = "a.rs";
  finding.line = 4;
  finding.criterion = "c";
  finding.suggested_revision = "s";
  finding.severity = manifest::Priority::Should;

  JsonWriter shown("refused");
  write_finding(shown, finding, ReviewMembers::Show);
  JsonWriter omitted("refused");
  write_finding(omitted, finding, ReviewMembers::Omit);

  const std::vector<std::string> all = {"code",  "severity",          "requirementId",
                                        "stage", "criterion",         "path",
                                        "line",  "suggestedRevision", "message"};
  EXPECT_EQ(member_names(shown.text),
            (std::vector<std::string>{"code", "severity", "requirementId", "stage", "criterion",
                                      "path", "line", "suggestedRevision", "message"}));
  // Omit drops criterion and suggestedRevision; the other seven members keep their relative order.
  EXPECT_EQ(member_names(omitted.text),
            (std::vector<std::string>{"code", "severity", "requirementId", "stage", "path", "line",
                                      "message"}));
}

} // namespace
} // namespace varnel::output
