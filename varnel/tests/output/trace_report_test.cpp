/*
 * Tests the trace report. Given a whole trace plus the requirements and findings chosen for
 * display, the report writes those chosen lists in the order given. Without a filter the summary's
 * requirement counts cover the whole trace; with a filter they cover only the given requirements,
 * and the filter is echoed. findingCount follows the given findings either way. A fixture is built
 * through build_trace from a small manifest and scan. Text the writer refuses surfaces as an
 * InvariantViolation with a fixed message.
 */
#include "output/trace_report.hpp"

#include "support/invariant.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace varnel::output {
namespace {

using manifest::Priority;

// Builds a manifest requirement with its members in order; the priority defaults to Must.
manifest::Requirement requirement(std::string id, std::optional<std::string> title,
                                  std::optional<std::string> type,
                                  std::vector<std::string> required_stages,
                                  Priority priority = Priority::Must) {
  return manifest::Requirement{std::move(id), std::move(title), std::move(type),
                               std::move(required_stages), priority};
}

// Four requirements (two of type FUNC, one SAFE, one untyped), a custom stage, a sign-off, and
// one finding of each code.
trace::Trace small_trace() {
  manifest::Manifest manifest;
  // A custom stage. The report lists it with doc, impl, int and unit, all sorted by name, for
  // every requirement.
  manifest.stages = {{"review", std::nullopt}};
  manifest.requirements = {
      requirement("REQ-A", "Log in", "FUNC", {"unit", "doc"}, Priority::Should),
      requirement("REQ-B", std::nullopt, std::nullopt, {}),
      requirement("REQ-C", std::nullopt, "FUNC", {"impl"}),
      requirement("REQ-D", std::nullopt, "SAFE", {"doc"}),
  };
  // The sign-off adds url evidence to REQ-A's unit stage, written after that stage's tag evidence.
  manifest.signoffs = {{"REQ-A", "unit", "https://ci.example/1"}};
  scan::ScanResult scan;
  // The two REQ-A tags differ in path case, and the report lists "Tests/b.rs" before "tests/a.rs".
  // REQ-Z is undeclared, so it yields an undeclared_id finding rather than evidence.
  scan.tags = {{"unit", "REQ-A", "tests/a.rs", 4},
               {"unit", "REQ-A", "Tests/b.rs", 12},
               {"impl", "REQ-C", "src/c.rs", 2},
               {"doc", "REQ-D", "docs/d.md", 1},
               {"impl", "REQ-Z", "src/z.rs", 7}};
  // The malformed tag becomes a parse_error finding. The scan error becomes a scan_error whose
  // message carries a quote and a backslash to test escaping.
  scan.malformed = {{"src/c.rs", 9}};
  scan.errors = {{"bad.rs", "read failed: \"bad\\name\""}};
  return trace::build_trace(manifest, scan);
}

// Linear search that throws on a missing id, so a test fails instead of using a dangling
// reference.
const trace::RequirementTrace &find(const trace::Trace &trace, std::string_view id) {
  for (const trace::RequirementTrace &requirement : trace.requirements) {
    if (requirement.id == id) {
      return requirement;
    }
  }
  throw std::runtime_error("no requirement " + std::string(id));
}

TEST(TraceReport, WritesTheGivenRequirementsAndFindingsWithWholeTraceSummary) {
  trace::Trace trace = small_trace();
  // The four findings are REQ-A's missing doc stage, the parse_error, the scan_error and the
  // undeclared_id.
  ASSERT_EQ(trace.findings.size(), 4u);
  // A copy of the first finding with every review member filled in and its severity lowered to
  // Could.
  trace::Finding annotated = trace.findings[0];
  annotated.criterion = "Docs exist";
  annotated.path = "docs/a.md";
  annotated.line = 3;
  annotated.suggested_revision = "Write docs";
  annotated.message = "custom";
  annotated.severity = Priority::Could;

  // Given as B then A; the report keeps that order rather than sorting by id.
  std::vector<const trace::RequirementTrace *> requirements = {&find(trace, "REQ-B"),
                                                               &find(trace, "REQ-A")};
  std::vector<const trace::Finding *> findings;
  for (const trace::Finding &finding : trace.findings) {
    findings.push_back(&finding);
  }
  findings.push_back(&annotated);

  // requirementCount is 4 from the whole trace. completeCount is 3 because REQ-B requires nothing
  // and REQ-C and REQ-D have their single stage tagged; REQ-A lacks doc. findingCount is 5, the
  // given findings. countsByType leaves out untyped REQ-B. The missing_stage severity "should"
  // follows REQ-A's priority.
  EXPECT_EQ(render_trace_report(trace, requirements, findings), R"json({
  "schemaVersion": 1,
  "summary": {
    "requirementCount": 4,
    "completeCount": 3,
    "incompleteCount": 1,
    "findingCount": 5,
    "countsByType": {
      "FUNC": 2,
      "SAFE": 1
    }
  },
  "requirements": [
    {
      "id": "REQ-B",
      "requiredStages": [],
      "stages": {
        "doc": {
          "complete": false,
          "evidence": []
        },
        "impl": {
          "complete": false,
          "evidence": []
        },
        "int": {
          "complete": false,
          "evidence": []
        },
        "review": {
          "complete": false,
          "evidence": []
        },
        "unit": {
          "complete": false,
          "evidence": []
        }
      }
    },
    {
      "id": "REQ-A",
      "title": "Log in",
      "type": "FUNC",
      "requiredStages": [
        "unit",
        "doc"
      ],
      "stages": {
        "doc": {
          "complete": false,
          "evidence": []
        },
        "impl": {
          "complete": false,
          "evidence": []
        },
        "int": {
          "complete": false,
          "evidence": []
        },
        "review": {
          "complete": false,
          "evidence": []
        },
        "unit": {
          "complete": true,
          "evidence": [
            {
              "path": "Tests/b.rs",
              "line": 12
            },
            {
              "path": "tests/a.rs",
              "line": 4
            },
            {
              "url": "https://ci.example/1"
            }
          ]
        }
      }
    }
  ],
  "findings": [
    {
      "code": "missing_stage",
      "severity": "should",
      "requirementId": "REQ-A",
      "stage": "doc",
      "message": "Requirement is missing documentation evidence"
    },
    {
      "code": "parse_error",
      "severity": "must",
      "path": "src/c.rs",
      "line": 9,
      "message": "Tag-shaped token does not match [stage->REQ-ID]"
    },
    {
      "code": "scan_error",
      "severity": "must",
      "path": "bad.rs",
      "message": "read failed: \"bad\\name\""
    },
    {
      "code": "undeclared_id",
      "severity": "must",
      "requirementId": "REQ-Z",
      "path": "src/z.rs",
      "line": 7,
      "message": "Tag references an ID not declared in the manifest"
    },
    {
      "code": "missing_stage",
      "severity": "could",
      "requirementId": "REQ-A",
      "stage": "doc",
      "criterion": "Docs exist",
      "path": "docs/a.md",
      "line": 3,
      "suggestedRevision": "Write docs",
      "message": "custom"
    }
  ]
})json");
}

TEST(TraceReport, WritesTheFilterUnchangedAndEmptyListsAsEmptyArrays) {
  // The filter's members are groups, ids and effective ids. The effective ids are echoed in the
  // order given, REQ-2 before REQ-1.
  ReportFilter filter{{"core"}, {}, {"REQ-2", "REQ-1"}};

  // With no typed requirement, countsByType is left out. Empty requirement and finding lists are
  // still written as empty arrays.
  EXPECT_EQ(trace_report_json(trace::Trace{}, {}, {}, &filter), R"json({
  "schemaVersion": 1,
  "summary": {
    "requirementCount": 0,
    "completeCount": 0,
    "incompleteCount": 0,
    "findingCount": 0
  },
  "filter": {
    "groups": [
      "core"
    ],
    "ids": [],
    "effectiveIds": [
      "REQ-2",
      "REQ-1"
    ]
  },
  "requirements": [],
  "findings": []
})json");
}

TEST(TraceReport, CountsTheGivenRequirementsOnlyWhenFiltered) {
  trace::Trace trace = small_trace();
  ReportFilter empty_filter;
  struct Case {
    const char *why;
    std::vector<std::string> ids;
    const ReportFilter *filter;
    nlohmann::json summary;
  };
  // Filtered, REQ-A is incomplete and REQ-C complete, giving 1 and 1, and both are FUNC. REQ-B
  // alone is complete and untyped, so countsByType is absent. Unfiltered, the whole-trace counts
  // show although only REQ-B is given. Every case passes no findings, so findingCount stays 0.
  const std::vector<Case> cases = {
      {"filtered, typed",
       {"REQ-A", "REQ-C"},
       &empty_filter,
       {
           {"requirementCount", 2},
           {"completeCount", 1},
           {"incompleteCount", 1},
           {"findingCount", 0},
           {"countsByType", {{"FUNC", 2}}},
       }},
      {"filtered, untyped",
       {"REQ-B"},
       &empty_filter,
       {
           {"requirementCount", 1},
           {"completeCount", 1},
           {"incompleteCount", 0},
           {"findingCount", 0},
       }},
      {"unfiltered",
       {"REQ-B"},
       nullptr,
       {
           {"requirementCount", 4},
           {"completeCount", 3},
           {"incompleteCount", 1},
           {"findingCount", 0},
           {"countsByType", {{"FUNC", 2}, {"SAFE", 1}}},
       }},
  };
  for (const Case &c : cases) {
    std::vector<const trace::RequirementTrace *> requirements;
    for (const std::string &id : c.ids) {
      requirements.push_back(&find(trace, id));
    }
    nlohmann::json report =
        nlohmann::json::parse(trace_report_json(trace, requirements, {}, c.filter));
    EXPECT_EQ(report["summary"], c.summary) << c.why;
    EXPECT_EQ(report["requirements"].size(), c.ids.size()) << c.why;
    // The filter member appears exactly when a filter pointer is passed, even when that filter is
    // empty.
    EXPECT_EQ(report.contains("filter"), c.filter != nullptr) << c.why;
  }
}

TEST(TraceReport, ReportsTextTheWriterRefusesAsABrokenInvariant) {
  trace::Trace trace;
  trace::Finding finding;
  finding.code = "scan_error";
  // A lone 0xff byte is not UTF-8, so the writer refuses it.
  finding.message = "\xff";
  std::vector<const trace::Finding *> findings = {&finding};
  try {
    render_trace_report(trace, {}, findings);
    FAIL() << "nothing thrown";
  } catch (const InvariantViolation &violation) {
    // The message names the report being serialized, not the offending text.
    EXPECT_EQ(std::string(violation.what()), "serialize trace report");
  }
}

} // namespace
} // namespace varnel::output
