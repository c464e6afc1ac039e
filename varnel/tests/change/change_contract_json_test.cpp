/*
 * Tests render_change_contract, which turns a ChangeCompile from compile_change, together with the
 * trace it was compiled from, into the change-contract JSON text. Each test compares the whole
 * output string, so member order, two-space indentation and which optional members appear are all
 * pinned. The cases cover a populated contract, an empty one, and a path the writer cannot encode,
 * which must raise InvariantViolation.
 */
#include "change/change_contract_json.hpp"

#include "support/invariant.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace varnel::change {
namespace {

using manifest::Priority;

// REQ-A (the target) has a sign-off, a tag, and a missing stage; REQ-B, untitled, shares src/a.rs.
trace::Trace small_trace() {
  // REQ-A's Priority::Should is why its missing_stage finding below carries severity "should",
  // while the scan-derived findings carry "must".
  manifest::Manifest manifest;
  manifest.requirements = {
      manifest::Requirement{"REQ-A", "Log in", "FUNC", {"impl", "doc", "int"}, Priority::Should},
      manifest::Requirement{"REQ-B", std::nullopt, std::nullopt, {"impl"}, Priority::Must},
  };
  // A sign-off satisfies REQ-A's doc stage, so its evidence is written as a url object rather than
  // a path and line.
  manifest.signoffs = {{"REQ-A", "doc", "https://docs/a"}};
  scan::ScanResult scan;
  scan.tags = {{"impl", "REQ-A", "src/a.rs", 3},
               {"impl", "REQ-B", "src/a.rs", 9},
               {"unit", "REQ-Z", "a.rs", 1}};
  // A malformed token becomes a parse_error finding with path and line, and the read error becomes
  // a scan_error finding with a path but no line.
  scan.malformed = {{"src/a.rs", 7}};
  scan.errors = {{"bin.rs", "stream did not contain valid UTF-8"}};
  return trace::build_trace(manifest, scan);
}

TEST(RenderChangeContract, WritesTheContractWithTargetsInSortedMemberOrder) {
  trace::Trace trace = small_trace();
  // Only REQ-A is a target. Its three required stages give obligationCount 3, and only int is
  // unmet, so unsatisfiedObligationCount is 1.
  Result<ChangeCompile, std::string> compiled = compile_change(trace, {"REQ-A"});
  ASSERT_TRUE(compiled.ok());
  ChangeCompile contract = std::move(compiled).value();
  // As the symbol index leaves it: one tag named, one not.
  ASSERT_EQ(contract.context_files.size(), 1u);
  // Exactly one context file exists because both remaining tags sit in src/a.rs.
  contract.context_files[0].resolution = "syntactic";
  contract.context_files[0].tags[0].enclosing_symbol = "login";
  // The contract never shows these two members.
  contract.findings[0].criterion = "Has tests";
  contract.findings[0].suggested_revision = "Add a test";

  // Target entries list their keys alphabetically, so evidence reads line before path there.
  // Obligation and context-file entries keep a fixed order with path first. Stage maps,
  // obligations and findings are sorted by key, which puts doc before impl even though the
  // manifest lists impl first. A tag with no enclosing symbol omits the enclosingSymbol member
  // rather than writing null.
  EXPECT_EQ(render_change_contract(contract, trace), R"json({
  "schemaVersion": 1,
  "kind": "changeContract",
  "summary": {
    "targetCount": 1,
    "relatedCount": 1,
    "obligationCount": 3,
    "unsatisfiedObligationCount": 1,
    "contextFileCount": 1,
    "findingCount": 4
  },
  "targets": [
    {
      "id": "REQ-A",
      "requiredStages": [
        "impl",
        "doc",
        "int"
      ],
      "stages": {
        "doc": {
          "complete": true,
          "evidence": [
            {
              "url": "https://docs/a"
            }
          ]
        },
        "impl": {
          "complete": true,
          "evidence": [
            {
              "line": 3,
              "path": "src/a.rs"
            }
          ]
        },
        "int": {
          "complete": false,
          "evidence": []
        },
        "unit": {
          "complete": false,
          "evidence": []
        }
      },
      "title": "Log in",
      "type": "FUNC"
    }
  ],
  "obligations": [
    {
      "requirementId": "REQ-A",
      "stage": "doc",
      "satisfied": true,
      "evidence": [
        {
          "url": "https://docs/a"
        }
      ]
    },
    {
      "requirementId": "REQ-A",
      "stage": "impl",
      "satisfied": true,
      "evidence": [
        {
          "path": "src/a.rs",
          "line": 3
        }
      ]
    },
    {
      "requirementId": "REQ-A",
      "stage": "int",
      "satisfied": false,
      "evidence": []
    }
  ],
  "related": [
    {
      "id": "REQ-B",
      "sharedFiles": [
        "src/a.rs"
      ]
    }
  ],
  "contextFiles": [
    {
      "path": "src/a.rs",
      "resolution": "syntactic",
      "tags": [
        {
          "requirementId": "REQ-A",
          "stage": "impl",
          "line": 3,
          "enclosingSymbol": "login"
        },
        {
          "requirementId": "REQ-B",
          "stage": "impl",
          "line": 9
        }
      ]
    }
  ],
  "annotations": [],
  "findings": [
    {
      "code": "missing_stage",
      "severity": "should",
      "requirementId": "REQ-A",
      "stage": "int",
      "message": "Requirement is missing integration test evidence"
    },
    {
      "code": "parse_error",
      "severity": "must",
      "path": "src/a.rs",
      "line": 7,
      "message": "Tag-shaped token does not match [stage->REQ-ID]"
    },
    {
      "code": "scan_error",
      "severity": "must",
      "path": "bin.rs",
      "message": "stream did not contain valid UTF-8"
    },
    {
      "code": "undeclared_id",
      "severity": "must",
      "requirementId": "REQ-Z",
      "path": "a.rs",
      "line": 1,
      "message": "Tag references an ID not declared in the manifest"
    }
  ]
})json");
}

// Compiling an empty target list over an empty trace still succeeds. Every summary count must be
// 0, and every list, annotations included, must be written as [] rather than left out.
TEST(RenderChangeContract, WritesEmptyListsAndZeroCountsForAnEmptyContract) {
  trace::Trace trace;
  Result<ChangeCompile, std::string> contract = compile_change(trace, {});
  ASSERT_TRUE(contract.ok());

  EXPECT_EQ(render_change_contract(contract.value(), trace), R"json({
  "schemaVersion": 1,
  "kind": "changeContract",
  "summary": {
    "targetCount": 0,
    "relatedCount": 0,
    "obligationCount": 0,
    "unsatisfiedObligationCount": 0,
    "contextFileCount": 0,
    "findingCount": 0
  },
  "targets": [],
  "obligations": [],
  "related": [],
  "contextFiles": [],
  "annotations": [],
  "findings": []
})json");
}

// The rendering must throw InvariantViolation carrying the fixed message, and the offending text
// is not echoed back.
TEST(RenderChangeContract, ReportsTextTheWriterRefusesAsABrokenInvariant) {
  trace::Trace trace;
  ChangeCompile contract;
  // Byte 0xFF cannot appear in valid UTF-8, so the writer cannot serialize this path.
  contract.context_files = {ContextFile{"bad\xff.rs", std::nullopt, {}}};
  try {
    render_change_contract(contract, trace);
    // Reaching this line means the render returned normally, which is itself a failure.
    FAIL() << "nothing thrown";
  } catch (const InvariantViolation &violation) {
    EXPECT_EQ(std::string(violation.what()), "serialize change contract");
  }
}

} // namespace
} // namespace varnel::change
