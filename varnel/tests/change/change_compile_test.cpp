/*
 * Tests compile_change, which turns a trace and a list of target ids into a change contract: the
 * targets, one obligation per required stage, the requirements sharing a file with a target, every
 * tag in the targets' files, and the findings that bear on them. Most tests compile one shared
 * repository trace; a few build a trace by hand to reach orderings and broken invariants. Each
 * list is flattened to text rows so a whole expected result reads as one comparison. The borrowed
 * and handed-over forms of compile_change are checked to agree.
 */
#include "change/change_compile.hpp"

#include "support/invariant.hpp"
#include "trace/describe.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace varnel::change {
namespace {

using manifest::Priority;
using trace::testing::describe;
using trace::testing::describe_all;
using Rows = std::vector<std::string>;

// Builds a requirement of priority Must and leaves the field between title and stages empty;
// `required_stages` is kept as written, repeats included.
manifest::Requirement requirement(std::string id, std::vector<std::string> required_stages,
                                  std::optional<std::string> title = std::nullopt) {
  return manifest::Requirement{std::move(id), std::move(title), std::nullopt,
                               std::move(required_stages), Priority::Must};
}

// REQ-A is the usual target. REQ-B and REQ-D share its files; REQ-C lives in a file of its own.
// The tags on src/a.rs line 10 and the undeclared ids are placed so that a wrong sort key shows.
trace::Trace repository_trace() {
  manifest::Manifest manifest;
  // Declares one custom stage; the obligations show it placed after doc and unit.
  manifest.stages = {{"review", std::nullopt}};
  // REQ-A repeats unit and names its stages out of stage order; REQ-D requires nothing, yet can
  // still be related through its tag.
  manifest.requirements = {
      requirement("REQ-A", {"review", "unit", "doc", "unit"}, "Log in"),
      requirement("REQ-B", {"doc"}, "Audit"),
      requirement("REQ-C", {"impl", "doc"}),
      requirement("REQ-D", {}),
  };
  // This sign-off is REQ-A's only doc evidence.
  manifest.signoffs = {{"REQ-A", "doc", "https://docs/a"}};
  scan::ScanResult scan;
  // Each tag reads stage, id, path, line; REQ-A's int tags serve no obligation but still land in
  // the context.
  scan.tags = {
      {"review", "REQ-B", "src/a.rs", 10}, {"int", "REQ-A", "src/a.rs", 10},
      {"unit", "REQ-A", "src/a.rs", 10},   {"impl", "REQ-B", "src/a.rs", 2},
      {"unit", "REQ-A", "tests/a.rs", 3},  {"unit", "REQ-D", "tests/a.rs", 3},
      {"int", "REQ-A", "it/smoke.sh", 5},  {"impl", "REQ-B", "src/b.rs", 1},
      {"impl", "REQ-C", "src/c.rs", 1},    {"impl", "REQ-Y", "src/z.rs", 1},
      {"impl", "REQ-Z", "a.rs", 9},
  };
  // These give the parse_error and scan_error findings, which no compile drops.
  scan.malformed = {{"src/a.rs", 7}};
  scan.errors = {{"bin.rs", "stream did not contain valid UTF-8"}};
  return trace::build_trace(manifest, scan);
}

// Turns a refused compile into an exception, so the test stops with its message.
ChangeCompile compile(const trace::Trace &trace, const std::vector<std::string> &ids) {
  Result<ChangeCompile, std::string> result = compile_change(trace, ids);
  if (!result.ok()) {
    throw std::runtime_error(result.error());
  }
  return std::move(result).value();
}

// Writes each obligation as "id stage satisfied|unsatisfied [evidence]", its evidence joined in
// the contract's order.
Rows obligation_rows(const ChangeCompile &contract) {
  Rows rows;
  for (const Obligation &obligation : contract.obligations) {
    std::string row = obligation.requirement_id + " " + obligation.stage +
                      (obligation.satisfied ? " satisfied [" : " unsatisfied [");
    for (std::size_t i = 0; i < obligation.evidence.size(); ++i) {
      row += i == 0 ? "" : ", ";
      row += describe(obligation.evidence[i]);
    }
    rows.push_back(row + "]");
  }
  return rows;
}

// Writes "id (title) shared files", with "-" for a missing title.
Rows related_rows(const ChangeCompile &contract) {
  Rows rows;
  for (const Related &related : contract.related) {
    rows.push_back(fmt::format("{} ({}) {}", related.id, related.title.value_or("-"),
                               fmt::join(related.shared_files, " ")));
  }
  return rows;
}

// Also checks that compiling alone sets no resolution and no enclosing symbol.
Rows context_rows(const ChangeCompile &contract) {
  Rows rows;
  for (const ContextFile &file : contract.context_files) {
    EXPECT_FALSE(file.resolution.has_value()) << file.path;
    for (const ContextTag &tag : file.tags) {
      EXPECT_FALSE(tag.enclosing_symbol.has_value()) << file.path;
      rows.push_back(
          fmt::format("{}:{} {} {}", file.path, tag.line, tag.requirement_id, tag.stage));
    }
  }
  return rows;
}

Rows target_ids(const ChangeCompile &contract) {
  Rows ids;
  for (const trace::RequirementTrace &target : contract.targets) {
    ids.push_back(target.id);
  }
  return ids;
}

const std::string undeclared_message = "Tag references an ID not declared in the manifest";
const std::string parse_message = "Tag-shaped token does not match [stage->REQ-ID]";

TEST(CompileChange, BuildsTheContractOfOneTarget) {
  trace::Trace trace = repository_trace();

  ChangeCompile contract = compile(trace, {"REQ-A"});

  ASSERT_EQ(target_ids(contract), Rows{"REQ-A"});
  // The target equals the trace's own REQ-A entry, the first because requirements are sorted by
  // id.
  EXPECT_TRUE(contract.targets[0] == trace.requirements[0]);
  // Stage order, not the order written; the repeated stage is owed twice; the sign-off satisfies
  // "doc" on its own.
  EXPECT_EQ(obligation_rows(contract), (Rows{
                                           "REQ-A doc satisfied [url https://docs/a]",
                                           "REQ-A unit satisfied [src/a.rs:10, tests/a.rs:3]",
                                           "REQ-A unit satisfied [src/a.rs:10, tests/a.rs:3]",
                                           "REQ-A review unsatisfied []",
                                       }));
  // REQ-C shares no file with REQ-A; REQ-B's src/b.rs is not shared.
  EXPECT_EQ(related_rows(contract), (Rows{"REQ-B (Audit) src/a.rs", "REQ-D (-) tests/a.rs"}));
  // it/smoke.sh comes from a stage REQ-A does not require; on src/a.rs line 10 REQ-A's "unit"
  // precedes its "int" (stage position) and a custom stage comes last.
  EXPECT_EQ(context_rows(contract), (Rows{
                                        "it/smoke.sh:5 REQ-A int",
                                        "src/a.rs:2 REQ-B impl",
                                        "src/a.rs:10 REQ-A unit",
                                        "src/a.rs:10 REQ-A int",
                                        "src/a.rs:10 REQ-B review",
                                        "tests/a.rs:3 REQ-A unit",
                                        "tests/a.rs:3 REQ-D unit",
                                    }));
  // REQ-B's and REQ-C's missing stages are dropped; undeclared ids sort by path, not by id.
  EXPECT_EQ(describe_all(contract.findings),
            (Rows{
                "missing_stage REQ-A review - - must: Requirement is missing review evidence",
                "parse_error - - src/a.rs 7 must: " + parse_message,
                "scan_error - - bin.rs - must: stream did not contain valid UTF-8",
                "undeclared_id REQ-Z - a.rs 9 must: " + undeclared_message,
                "undeclared_id REQ-Y - src/z.rs 1 must: " + undeclared_message,
            }));
  // The stage order is carried over unchanged.
  EXPECT_EQ(contract.stage_order, trace.stage_order);
}

TEST(CompileChange, MergesTargetsAndNarrowsRelatedToTheRest) {
  trace::Trace trace = repository_trace();

  // Ids come out of order and with a repeat; targets come out once each, sorted.
  ChangeCompile contract = compile(trace, {"REQ-B", "REQ-A", "REQ-B"});

  EXPECT_EQ(target_ids(contract), (Rows{"REQ-A", "REQ-B"}));
  EXPECT_EQ(obligation_rows(contract).size(), 5u); // four of REQ-A, one of REQ-B, none doubled
  // REQ-B, now a target, leaves the related list; REQ-D still shares tests/a.rs.
  EXPECT_EQ(related_rows(contract), (Rows{"REQ-D (-) tests/a.rs"}));
  Rows files;
  for (const ContextFile &file : contract.context_files) {
    files.push_back(file.path);
  }
  // src/b.rs joins because REQ-B is a target; files are listed in path order.
  EXPECT_EQ(files, (Rows{"it/smoke.sh", "src/a.rs", "src/b.rs", "tests/a.rs"}));
  Rows missing;
  for (const trace::Finding &finding : contract.findings) {
    if (finding.code == "missing_stage") {
      missing.push_back(finding.requirement_id->str() + " " + finding.stage->str());
    }
  }
  // Only the targets' missing_stage findings remain; REQ-C's are dropped.
  EXPECT_EQ(missing, (Rows{"REQ-A review", "REQ-B doc"}));
}

TEST(CompileChange, KeepsOnlyFileFindingsWithoutTargets) {
  ChangeCompile contract = compile(repository_trace(), {});

  EXPECT_TRUE(contract.targets.empty());
  EXPECT_TRUE(contract.obligations.empty());
  EXPECT_TRUE(contract.related.empty());
  EXPECT_TRUE(contract.context_files.empty());
  // The findings tied to no requirement keep the same order as with a target.
  EXPECT_EQ(describe_all(contract.findings),
            (Rows{
                "parse_error - - src/a.rs 7 must: " + parse_message,
                "scan_error - - bin.rs - must: stream did not contain valid UTF-8",
                "undeclared_id REQ-Z - a.rs 9 must: " + undeclared_message,
                "undeclared_id REQ-Y - src/z.rs 1 must: " + undeclared_message,
            }));
}

TEST(CompileChange, KeepsTheTraceOrderOfFindingsEqualInEveryKey) {
  // Enough findings, out of order, that a sort which is not stable would reorder equal ones.
  trace::Trace trace;
  Rows expected_a;
  Rows expected_b;
  // Every third finding counting from 0 goes to b.rs (14 of 40), interleaved with 26 for a.rs;
  // they differ only in message, so only stability decides their order.
  for (int i = 0; i < 40; ++i) {
    trace::Finding finding;
    finding.code = "scan_error";
    finding.path = i % 3 == 0 ? "b.rs" : "a.rs";
    finding.message = std::to_string(i);
    (*finding.path == "a.rs" ? expected_a : expected_b)
        .push_back("scan_error - - " + finding.path->str() + " - must: " + finding.message.str());
    trace.findings.push_back(finding);
  }
  Rows expected = expected_a;
  expected.insert(expected.end(), expected_b.begin(), expected_b.end());

  EXPECT_EQ(describe_all(compile(trace, {}).findings), expected);
  // The handed-over form must keep the same order after taking the findings over.
  Result<ChangeCompile, std::string> handed_over = compile_change(std::move(trace), {});
  ASSERT_TRUE(handed_over.ok());
  EXPECT_EQ(describe_all(handed_over->findings), expected);
}

// A trace handed over gives up its targets and findings instead of copies; every part of the
// contract must come out as from a borrowed trace.
TEST(CompileChange, HandedOverTraceGivesTheSameContract) {
  // Covers one target, none, two out of order, and a repeat.
  const std::vector<std::vector<std::string>> id_sets = {
      {"REQ-A"}, {}, {"REQ-B", "REQ-A"}, {"REQ-C", "REQ-D", "REQ-C"}};
  for (const std::vector<std::string> &ids : id_sets) {
    SCOPED_TRACE(fmt::format("targets {}", fmt::join(ids, " ")));
    // Each form gets its own fresh trace, so the handed-over call cannot take from the borrowed
    // call's input.
    const ChangeCompile borrowed = compile(repository_trace(), ids);
    Result<ChangeCompile, std::string> handed_over = compile_change(repository_trace(), ids);
    ASSERT_TRUE(handed_over.ok());
    EXPECT_EQ(target_ids(*handed_over), target_ids(borrowed));
    for (std::size_t i = 0; i < borrowed.targets.size(); ++i) {
      EXPECT_EQ(handed_over->targets[i], borrowed.targets[i]);
    }
    EXPECT_EQ(obligation_rows(*handed_over), obligation_rows(borrowed));
    EXPECT_EQ(related_rows(*handed_over), related_rows(borrowed));
    EXPECT_EQ(context_rows(*handed_over), context_rows(borrowed));
    // Findings compare field by field here, not through their text rows.
    EXPECT_EQ(handed_over->findings, borrowed.findings);
    EXPECT_EQ(handed_over->stage_order, borrowed.stage_order);
  }
  trace::Trace undeclared_target = repository_trace();
  // The handed-over form refuses an undeclared target with the same message.
  const Result<ChangeCompile, std::string> refused =
      compile_change(std::move(undeclared_target), {"REQ-Q"});
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(),
            "change compile error: requirement 'REQ-Q' is not declared in the manifest");
}

TEST(CompileChange, NamesTheSmallestUndeclaredId) {
  trace::Trace trace = repository_trace();
  struct Case {
    std::vector<std::string> ids;
    std::string undeclared;
  };
  // Ids compare bytewise and case-sensitively: "REQ-P" precedes "REQ-Q", "req-a" does not match
  // REQ-A, and "REQ-a" is named while REQ-B beside it is declared; even the empty id is refused.
  const std::vector<Case> cases = {
      {{"REQ-A", "REQ-X"}, "REQ-X"},
      {{"REQ-Q", "REQ-A", "REQ-P"}, "REQ-P"},
      {{"req-a"}, "req-a"},
      {{"REQ-a", "REQ-B"}, "REQ-a"},
      {{""}, ""},
  };
  for (const Case &c : cases) {
    Result<ChangeCompile, std::string> result = compile_change(trace, c.ids);
    ASSERT_FALSE(result.ok()) << c.undeclared;
    EXPECT_EQ(result.error(), "change compile error: requirement '" + c.undeclared +
                                  "' is not declared in the manifest");
  }
}

// A hand-built trace whose stages map holds stages the stage order lacks; their names sort before
// "doc", so ordering by name instead of by position shows.
TEST(CompileChange, PlacesStagesOutsideTheStageOrderLast) {
  trace::RequirementTrace target;
  target.id = "REQ-1";
  // Written order puts bb-extra before aa-extra, the reverse of name order.
  target.required_stages = {"bb-extra", "aa-extra", "doc"};
  target.stages["aa-extra"] = trace::StageStatus{true, {trace::Evidence::tag("a.rs", 1)}};
  // An entry with no evidence, so its obligation is unsatisfied.
  target.stages["bb-extra"] = trace::StageStatus{};
  target.stages["doc"] = trace::StageStatus{true, {trace::Evidence::tag("a.rs", 1)}};
  trace::Trace trace;
  trace.stage_order = {"doc"};
  trace.requirements = {target};

  ChangeCompile contract = compile(trace, {"REQ-1"});

  // Stages outside the order keep their written order among themselves.
  EXPECT_EQ(obligation_rows(contract), (Rows{
                                           "REQ-1 doc satisfied [a.rs:1]",
                                           "REQ-1 bb-extra unsatisfied []",
                                           "REQ-1 aa-extra satisfied [a.rs:1]",
                                       }));
  // Context follows the same placement: doc before aa-extra, and bb-extra has no tags to show.
  EXPECT_EQ(context_rows(contract), (Rows{"a.rs:1 REQ-1 doc", "a.rs:1 REQ-1 aa-extra"}));
}

// A hand-built trace whose requirements are out of id order, one of them listed twice: a file's
// tags sort by line, then by id in byte order, then by stage position, and tags equal in all three
// keep the order they were gathered in (requirement, then stage name, then evidence).
TEST(CompileChange, OrdersAFilesTagsByLineThenIdThenStage) {
  // Builds a trace entry in which each listed stage is complete and holds a tag in a.rs at the
  // given line.
  const auto requirement = [](std::string id, std::vector<std::pair<std::string, std::uint64_t>>
                                                  tags) {
    trace::RequirementTrace result;
    result.id = std::move(id);
    for (const auto &[stage, line] : tags) {
      result.stages[stage].complete = true;
      result.stages[stage].evidence.push_back(trace::Evidence::tag("a.rs", line));
    }
    return result;
  };
  trace::Trace trace;
  trace.stage_order = {"impl", "doc"};
  // REQ-b and REQ-10 are not targets, but they share a.rs, so their tags join the context.
  trace.requirements = {
      requirement("REQ-b", {{"doc", 1}, {"impl", 2}, {"xx", 1}}),
      requirement("REQ-B", {{"doc", 1}, {"impl", 1}}),
      requirement("REQ-10", {{"doc", 2}, {"aa", 2}}),
      requirement("REQ-B", {{"impl", 1}, {"aa", 1}}),
  };
  // Only the first REQ-B entry requires a stage; the rows show that the second entry's tags are
  // gathered as well.
  trace.requirements[1].required_stages = {"impl"};

  ChangeCompile contract = compile(trace, {"REQ-B"});

  EXPECT_EQ(context_rows(contract), (Rows{
                                        "a.rs:1 REQ-B impl",
                                        "a.rs:1 REQ-B impl",
                                        "a.rs:1 REQ-B doc",
                                        "a.rs:1 REQ-B aa",
                                        "a.rs:1 REQ-b doc",
                                        "a.rs:1 REQ-b xx",
                                        "a.rs:2 REQ-10 doc",
                                        "a.rs:2 REQ-10 aa",
                                        "a.rs:2 REQ-b impl",
                                    }));
}

TEST(CompileChange, ReportsARequiredStageWithoutEntryAsABrokenInvariant) {
  trace::RequirementTrace target;
  target.id = "REQ-1";
  // `stages` is left empty, so the required doc stage has no entry to read.
  target.required_stages = {"doc"};
  trace::Trace trace;
  trace.requirements = {target};
  try {
    compile_change(trace, {"REQ-1"});
    FAIL() << "nothing thrown";
  } catch (const InvariantViolation &violation) {
    // The message names the invariant that broke, not the requirement.
    EXPECT_EQ(std::string(violation.what()), "required stage in map");
  }
}

} // namespace
} // namespace varnel::change
