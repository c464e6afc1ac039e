/*
 * Checks build_trace, which joins a manifest's requirements, stages, signoffs and groups with a
 * scan's tag hits, malformed tags and errors into a Trace. The Trace holds each requirement's
 * evidence per stage, the stage order, the groups and a sorted list of findings. Small helpers
 * build requirements and hits, look up a traced requirement by id and capture the text of an
 * InvariantViolation. The tests pin the sort orders, the release of a scan handed over by move,
 * severity taken from priority, the handling of undeclared and repeated ids, and the summary
 * counts.
 */
#include "trace/trace.hpp"

#include "support/invariant.hpp"
#include "trace/describe.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace varnel::trace {
namespace {

using manifest::Priority;
using testing::describe;
using testing::describe_all;
using testing::describe_stages;

// Priority defaults to Must, which findings show as "must".
manifest::Requirement requirement(std::string id, std::vector<std::string> required_stages,
                                  Priority priority = Priority::Must) {
  manifest::Requirement result;
  result.id = std::move(id);
  result.required_stages = std::move(required_stages);
  result.priority = priority;
  return result;
}

scan::TagHit hit(std::string stage, std::string id, std::string path, std::uint64_t line) {
  return scan::TagHit{std::move(stage), std::move(id), std::move(path), line};
}

// Returns the first requirement with that id; throwing when none matches ends the test with a
// message instead of reading through a bad reference.
const RequirementTrace &find_requirement(const Trace &trace, std::string_view id) {
  for (const RequirementTrace &requirement : trace.requirements) {
    if (requirement.id == id) {
      return requirement;
    }
  }
  throw std::runtime_error("no requirement " + std::string(id));
}

// Only InvariantViolation is caught, so any other exception still fails the test; the fixed text
// stands for an action that threw nothing.
std::string what_of(const std::function<void()> &action) {
  try {
    action();
  } catch (const InvariantViolation &violation) {
    return violation.what();
  }
  return "(nothing thrown)";
}

// One repository with every kind of finding, chosen so that a comparator that is not bytewise,
// not numeric on lines, or not stable puts some row out of place.
TEST(BuildTrace, SortsRequirementsAndFindingsOfEveryKind) {
  // Ids sort bytewise: REQ-10 precedes REQ-9 since '1' is below '9', and REQ-9 precedes REQ-A
  // since ASCII digits sit below capitals.
  manifest::Manifest manifest;
  manifest.requirements = {
      requirement("REQ-9", {"unit", "int"}, Priority::Should),
      requirement("REQ-10", {"doc", "doc"}),
      requirement("REQ-A", {"impl"}, Priority::Could),
  };
  scan::ScanResult scan;
  scan.tags = {
      hit("impl", "REQ-A", "src/b.rs", 10), hit("unit", "REQ-X", "a.rs", 3),
      hit("int", "REQ-X", "a.rs", 3),       hit("doc", "REQ-W", "b.rs", 1),
      hit("impl", "REQ-A", "src/b.rs", 9),  hit("impl", "REQ-A", "Src/a.rs", 1),
  };
  scan.malformed = {{"src/z.rs", 10}, {"src/z.rs", 9}, {"Src/z.rs", 50}};
  // The two errors on x must keep their input order, first before second, which needs a stable
  // sort.
  scan.errors = {{"x", "first"}, {"x", "second"}, {"a", "third"}};

  Trace trace = build_trace(manifest, scan);

  std::vector<std::string> ids;
  for (const RequirementTrace &requirement : trace.requirements) {
    ids.push_back(requirement.id);
  }
  EXPECT_EQ(ids, (std::vector<std::string>{"REQ-10", "REQ-9", "REQ-A"}));
  EXPECT_EQ(describe(find_requirement(trace, "REQ-A").stages.at("impl")),
            "complete [Src/a.rs:1, src/b.rs:9, src/b.rs:10]");
  // REQ-10 lists doc twice, and each listed entry gives its own missing_stage finding. The
  // findings sort by kind, then id, stage, path and line, and Should shows as should.
  EXPECT_EQ(
      describe_all(trace.findings),
      (std::vector<std::string>{
          "missing_stage REQ-10 doc - - must: Requirement is missing documentation evidence",
          "missing_stage REQ-10 doc - - must: Requirement is missing documentation evidence",
          "missing_stage REQ-9 int - - should: Requirement is missing integration test evidence",
          "missing_stage REQ-9 unit - - should: Requirement is missing unit test evidence",
          "parse_error - - Src/z.rs 50 must: Tag-shaped token does not match [stage->REQ-ID]",
          "parse_error - - src/z.rs 9 must: Tag-shaped token does not match [stage->REQ-ID]",
          "parse_error - - src/z.rs 10 must: Tag-shaped token does not match [stage->REQ-ID]",
          "scan_error - - a - must: third",
          "scan_error - - x - must: first",
          "scan_error - - x - must: second",
          "undeclared_id REQ-W - b.rs 1 must: Tag references an ID not declared in the manifest",
          "undeclared_id REQ-X - a.rs 3 must: Tag references an ID not declared in the manifest",
          "undeclared_id REQ-X - a.rs 3 must: Tag references an ID not declared in the manifest",
      }));
  // A finding on every line of a large file must not hold its own copy of the file's path or of
  // the fixed message.
  const Finding &ninth = trace.findings[5];
  const Finding &tenth = trace.findings[6];
  // Findings 4 to 6 are the three parse errors; 5 and 6 share the path src/z.rs and so point at
  // one stored text, and 4 and 5 point at one message despite their different paths.
  EXPECT_EQ(ninth.path->view().data(), tenth.path->view().data());
  EXPECT_EQ(ninth.message.view().data(), trace.findings[4].message.view().data());
}

// A scan handed over is released as its records are used; the trace must be the one a borrowed
// scan gives, with every record's texts in the right finding or evidence.
TEST(BuildTrace, HandedOverScanGivesTheSameTraceAndIsReleased) {
  manifest::Manifest manifest;
  manifest.requirements = {requirement("REQ-1", {"impl", "unit"}), requirement("REQ-2", {"doc"})};
  manifest.signoffs = {{"REQ-2", "doc", "https://d"}};
  scan::ScanResult scan;
  scan.tags = {hit("impl", "REQ-1", "src/a_long_enough_path.rs", 4),
               hit("impl", "REQ-X", "src/undeclared_in_a_long_file.rs", 2),
               hit("unit", "REQ-1", "tests/b.rs", 9), hit("doc", "REQ-Y", "doc.md", 1)};
  scan.malformed = {{"src/malformed_in_a_long_file.rs", 3}, {"m.rs", 8}};
  scan.errors = {{"bad_file_with_a_long_name.rs", "stream did not contain valid UTF-8"}};

  const Trace borrowed = build_trace(manifest, scan);
  Trace handed_over = build_trace(manifest, std::move(scan));

  EXPECT_EQ(handed_over.requirements, borrowed.requirements);
  EXPECT_EQ(handed_over.findings, borrowed.findings);
  // Five findings: the undeclared REQ-X and REQ-Y, the two malformed tags and the one scan error.
  // REQ-1 is met by its tags and REQ-2 by its signoff.
  EXPECT_EQ(handed_over.findings.size(), 5u);
  EXPECT_EQ(handed_over.stage_order, borrowed.stage_order);
  // Each record list of the moved-from scan is left empty, which shows build_trace took the
  // records out of it.
  EXPECT_TRUE(scan.tags.empty()); // NOLINT(bugprone-use-after-move): released on purpose
  EXPECT_TRUE(scan.malformed.empty());
  EXPECT_TRUE(scan.errors.empty());
}

TEST(BuildTrace, CollectsEvidenceUnderEveryStageOfTheStageOrder) {
  manifest::Manifest manifest;
  manifest.stages = {{"review", std::nullopt}, {"audit", std::nullopt}};
  manifest.requirements = {requirement("REQ-1", {"impl"}), requirement("REQ-2", {})};
  manifest.signoffs = {{"REQ-1", "impl", "https://z"},
                       {"REQ-1", "impl", "https://a"},
                       {"REQ-1", "impl", "https://z"},
                       {"REQ-1", "review", "https://r"}};
  // Groups are copied as written, with the repeated REQ-2 kept.
  manifest.groups = {{"core", {"REQ-2", "REQ-1", "REQ-2"}}};
  scan::ScanResult scan;
  scan.tags = {
      hit("impl", "REQ-1", "b.rs", 2), hit("impl", "REQ-1", "a.rs", 7),
      hit("impl", "REQ-1", "b.rs", 2), // the same tag reached twice counts once
      hit("unit", "REQ-1", "a.rs", 7), // same line, second stage
      hit("int", "REQ-1", "c.rs", 1),  // a stage the requirement does not require
  };

  Trace trace = build_trace(manifest, scan);

  // doc, impl, unit and int come first though the manifest declares none of them; its own stages
  // follow sorted, audit before review, not in declaration order.
  EXPECT_EQ(trace.stage_order,
            (std::vector<std::string>{"doc", "impl", "unit", "int", "audit", "review"}));
  ASSERT_EQ(trace.groups.size(), 1u);
  EXPECT_EQ(trace.groups[0].name, "core");
  EXPECT_EQ(trace.groups[0].requirements, (std::vector<std::string>{"REQ-2", "REQ-1", "REQ-2"}));

  // Stages list by name. Within impl, file evidence comes before URLs and the repeated z signoff
  // appears once, and int counts as complete though REQ-1 does not require it.
  EXPECT_EQ(describe_stages(find_requirement(trace, "REQ-1")),
            (std::vector<std::string>{
                "audit: incomplete []",
                "doc: incomplete []",
                "impl: complete [a.rs:7, b.rs:2, url https://a, url https://z]",
                "int: complete [c.rs:1]",
                "review: complete [url https://r]",
                "unit: complete [a.rs:7]",
            }));
  // A requirement that requires nothing is still shown with every stage.
  const RequirementTrace &empty = find_requirement(trace, "REQ-2");
  // REQ-2 still gets all six stages of stage_order, and with nothing required it counts as
  // complete, so it raises no finding.
  EXPECT_EQ(empty.stages.size(), 6u);
  EXPECT_TRUE(empty.is_complete());
  EXPECT_TRUE(find_requirement(trace, "REQ-1").is_complete());
  EXPECT_TRUE(trace.findings.empty());
}

TEST(BuildTrace, CopiesRequirementTextsAndUsesThePriorityAsSeverity) {
  manifest::Manifest manifest;
  manifest::Requirement login = requirement("REQ-LOGIN", {"unit", "doc"}, Priority::Could);
  login.title = "Log in";
  login.type = "FUNC";
  manifest.requirements = {login};

  Trace trace = build_trace(manifest, {});

  ASSERT_EQ(trace.requirements.size(), 1u);
  const RequirementTrace &traced = trace.requirements[0];
  EXPECT_EQ(traced.title, "Log in");
  EXPECT_EQ(traced.type, "FUNC");
  // required_stages keeps the declared order, unit then doc, while the findings sort doc first;
  // Could shows as could.
  EXPECT_EQ(traced.required_stages, (std::vector<std::string>{"unit", "doc"}));
  EXPECT_FALSE(traced.is_complete());
  EXPECT_EQ(describe_all(trace.findings),
            (std::vector<std::string>{
                "missing_stage REQ-LOGIN doc - - could: Requirement is missing documentation "
                "evidence",
                "missing_stage REQ-LOGIN unit - - could: Requirement is missing unit test evidence",
            }));
}

TEST(BuildTrace, TreatsEveryTagAsUndeclaredWithoutRequirements) {
  scan::ScanResult scan;
  // Ids match case-sensitively, so REQ-1 and req-1 are two undeclared findings, sorted bytewise
  // with capitals first.
  scan.tags = {hit("impl", "REQ-1", "a.rs", 1), hit("doc", "req-1", "a.md", 2)};

  Trace trace = build_trace(manifest::Manifest{}, scan);

  EXPECT_TRUE(trace.requirements.empty());
  EXPECT_EQ(describe_all(trace.findings),
            (std::vector<std::string>{
                "undeclared_id REQ-1 - a.rs 1 must: Tag references an ID not declared in the "
                "manifest",
                "undeclared_id req-1 - a.md 2 must: Tag references an ID not declared in the "
                "manifest",
            }));
}

TEST(BuildTrace, ReportsBrokenInvariantsByTheirExpectationText) {
  manifest::Manifest orphan_signoff;
  orphan_signoff.requirements = {requirement("REQ-1", {})};
  orphan_signoff.signoffs = {{"REQ-2", "doc", "https://x"}};
  EXPECT_EQ(what_of([&] { build_trace(orphan_signoff, {}); }), "signoff requirement declared");

  manifest::Manifest unknown_stage;
  unknown_stage.requirements = {requirement("REQ-1", {"review"})};
  // With no stages in the manifest, review is not a known stage, so requiring it breaks the
  // invariant whose text is "stage in map".
  EXPECT_EQ(what_of([&] { build_trace(unknown_stage, {}); }), "stage in map");
}

// Evidence is filed by the requirements' sorted positions; a repeated id, which only a hand-built
// manifest holds, must give each of its requirements the evidence, and its neighbours theirs.
TEST(BuildTrace, GivesEveryRequirementOfARepeatedIdTheSameEvidence) {
  manifest::Manifest manifest;
  manifest.requirements = {requirement("REQ-2", {"impl"}), requirement("REQ-1", {}),
                           requirement("REQ-3", {}), requirement("REQ-2", {"doc"})};
  manifest.signoffs = {{"REQ-2", "doc", "https://d"}};
  scan::ScanResult scan;
  scan.tags = {hit("impl", "REQ-3", "c.rs", 3), hit("impl", "REQ-2", "b.rs", 2),
               hit("impl", "REQ-1", "a.rs", 1)};

  Trace trace = build_trace(manifest, scan);

  std::vector<std::string> rows;
  for (const RequirementTrace &traced : trace.requirements) {
    rows.push_back(traced.id + " doc " + describe(traced.stages.at("doc")) + " impl " +
                   describe(traced.stages.at("impl")));
  }
  // Sorted, the rows read REQ-1, REQ-2, REQ-2, REQ-3. Both REQ-2 entries get the b.rs tag and the
  // doc signoff, whichever stage each requires, so neither has a finding.
  EXPECT_EQ(rows, (std::vector<std::string>{
                      "REQ-1 doc incomplete [] impl complete [a.rs:1]",
                      "REQ-2 doc complete [url https://d] impl complete [b.rs:2]",
                      "REQ-2 doc complete [url https://d] impl complete [b.rs:2]",
                      "REQ-3 doc incomplete [] impl complete [c.rs:3]",
                  }));
  EXPECT_TRUE(trace.findings.empty());
}

TEST(TraceSummary, CountsCompleteAndIncompleteRequirements) {
  manifest::Manifest manifest;
  manifest.requirements = {requirement("REQ-1", {"impl"}), requirement("REQ-2", {"impl", "doc"}),
                           requirement("REQ-3", {})};
  scan::ScanResult scan;
  scan.tags = {hit("impl", "REQ-1", "a.rs", 1), hit("impl", "REQ-2", "a.rs", 2),
               hit("impl", "REQ-9", "a.rs", 3)};
  Trace trace = build_trace(manifest, scan);

  TraceSummary summary = TraceSummary::of(trace);

  EXPECT_EQ(summary.requirement_count, 3u);
  // REQ-3 requires nothing and counts as complete alongside REQ-1, which leaves REQ-2 as the only
  // incomplete one.
  EXPECT_EQ(summary.complete_count, 2u);
  EXPECT_EQ(summary.incomplete_count, 1u);
  EXPECT_EQ(summary.finding_count, 2u); // REQ-2's doc and the undeclared REQ-9
}

TEST(RequirementTrace, CountsARequiredStageWithoutEntryAsIncomplete) {
  RequirementTrace requirement;
  requirement.required_stages = {"doc"};
  // The map has an impl entry but none for the required doc stage, and that absent entry counts as
  // incomplete rather than being skipped.
  requirement.stages["impl"] = StageStatus{true, {Evidence::tag("a.rs", 1)}};
  EXPECT_FALSE(requirement.is_complete());
}

} // namespace
} // namespace varnel::trace
