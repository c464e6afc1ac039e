/*
 * Defines the change-compile checks that the harness runs against the example repository next to
 * the package directory. Three checks build a trace in-process through example_trace, compile a
 * contract for one or two requirement ids, and assert on its obligations, related requirements,
 * findings or rendered JSON. Two checks launch the built tool through run_tool and inspect its
 * exit status, standard output and standard error. The descriptor table pairs each check's name
 * and source position with its function and is handed out by change_compile_checks.
 */
#include "change_compile/checks.hpp"

#include "change/annotate.hpp"
#include "change/change_compile.hpp"
#include "change/change_contract_json.hpp"
#include "change_compile/json_values.hpp"
#include "harness/assertions.hpp"
#include "manifest/manifest.hpp"
#include "scan/repository_scan.hpp"
#include "support/file_text.hpp"
#include "support/process.hpp"
#include "support/utf8.hpp"
#include "trace/trace.hpp"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

// Lets the harness show a failed manifest load in an assertion message through the manifest
// library's own debug form.
template <> struct varnel::harness::DebugForm<varnel::manifest::ManifestError> {
  static std::string format(const varnel::manifest::ManifestError &error) {
    return varnel::manifest::debug_form(error);
  }
};

namespace varnel::change_compile {
namespace {

namespace check = varnel::harness;

// VARNEL_PACKAGE_DIR is fixed at build time; the path is not normalized, so it keeps its "..".
std::filesystem::path example_root() {
  return std::filesystem::path(VARNEL_PACKAGE_DIR) / ".." / "example";
}

// Takes the position of the calling check's step, so that a failure names the check's line.
trace::Trace example_trace(check::SourceLocation where = check::SourceLocation::current()) {
  // Every call loads and scans the repository again, so no two checks share a trace.
  const std::filesystem::path root = example_root();
  const manifest::Manifest manifest =
      check::expect(manifest::load_manifest(root), "manifest loads", where);
  const manifest::StageSet known_stages = manifest.known_stages();
  // The scan is limited to the roots, excludes, extensions and git setting the manifest declares,
  // and it receives the manifest's known stages.
  const scan::ScanResult scan =
      scan::scan_repository(root, manifest.scan_roots, manifest.scan_excludes,
                            manifest.scan_extensions, manifest.scan_git, known_stages);
  return trace::build_trace(manifest, scan);
}

// Runs the tool with no shell, the null device as standard input and the example root as working
// directory, and waits for it; failures name the calling check's line.
support::ProcessOutput run_tool(std::vector<std::string> args,
                                check::SourceLocation where = check::SourceLocation::current()) {
  // The working directory is the example root, so the tool's default root of "." finds the
  // example's varnel.toml without a --root option.
  const support::ProcessSpec spec{VARNEL_TOOL_PATH, std::move(args), example_root()};
  return check::expect(support::run_process(spec), "binary runs", where);
}

// Follows the command's pipeline (compile, then annotate enclosing symbols) and compares the
// rendered contract with the checked-in expected-change-compile.json.
void fixture_contract_matches_expected_change_compile_json() {
  const trace::Trace trace = example_trace();
  change::ChangeCompile contract = check::unwrap(change::compile_change(trace, {"REQ-LOGIN-001"}));
  change::annotate_enclosing_symbols(contract, example_root());
  // Rendering and parsing back compares values, not text, so spacing and member order in the
  // expected file do not matter.
  const nlohmann::json actual =
      check::unwrap(parse_json(change::render_change_contract(contract, trace)));
  const std::string expected_text =
      check::unwrap(support::read_text_file(example_root() / "expected-change-compile.json"));
  const nlohmann::json expected = check::unwrap(parse_json(expected_text));
  // StrictJson keeps integers and fractions apart, so an expected 1 does not match a rendered 1.0.
  check::assert_eq(StrictJson{actual}, StrictJson{expected});
}

// In the example, REQ-LOGOUT-001 lacks exactly one stage: its impl obligation has no evidence, and
// the contract carries a missing_stage finding for it.
void incomplete_target_yields_unsatisfied_obligation_and_missing_stage() {
  const trace::Trace trace = example_trace();
  const change::ChangeCompile contract =
      check::unwrap(change::compile_change(trace, {"REQ-LOGOUT-001"}));
  // The pointers borrow from contract.obligations, which stays unchanged while they are used.
  std::vector<const change::Obligation *> unsatisfied;
  for (const change::Obligation &obligation : contract.obligations) {
    if (!obligation.satisfied) {
      unsatisfied.push_back(&obligation);
    }
  }
  // The count is checked before element 0 is read.
  check::assert_eq(unsatisfied.size(), std::size_t{1});
  check::assert_eq(unsatisfied[0]->stage, "impl");
  VARNEL_ASSERT(unsatisfied[0]->evidence.empty());
  const auto is_logout_missing_stage = [](const trace::Finding &finding) {
    return finding.code == "missing_stage" && finding.requirement_id == "REQ-LOGOUT-001";
  };
  VARNEL_ASSERT(
      std::any_of(contract.findings.begin(), contract.findings.end(), is_logout_missing_stage));
}

// With both login and logout as targets, neither may appear among the related requirements,
// leaving only REQ-AUDIT-001.
void multi_target_contract_narrows_related_to_remaining_requirements() {
  const trace::Trace trace = example_trace();
  const change::ChangeCompile contract =
      check::unwrap(change::compile_change(trace, {"REQ-LOGIN-001", "REQ-LOGOUT-001"}));
  check::assert_eq(contract.targets.size(), std::size_t{2});
  std::vector<std::string> related_ids;
  for (const change::Related &related : contract.related) {
    related_ids.push_back(related.id);
  }
  // Comparing whole vectors also fails on an extra entry, a duplicate or a different order.
  check::assert_eq(related_ids, std::vector<std::string>{"REQ-AUDIT-001"});
}

// Standard output is decoded lossily, so bytes that are not UTF-8 reach the JSON reader instead of
// stopping the check before it.
void compile_exits_zero_with_contract_on_stdout() {
  const support::ProcessOutput output = run_tool({"change", "compile", "REQ-LOGIN-001", "--json"});
  check::assert_that(output.status.success(), "expected exit zero");
  const nlohmann::json document =
      check::unwrap(parse_json(support::decode_utf8_lossy(output.stdout_text)));
  // Reading a missing member of a const object is not allowed, so a non-object or a document
  // without "kind" is compared as null and fails as a plain mismatch.
  const nlohmann::json kind = document.is_object() && document.contains("kind")
                                  ? document["kind"]
                                  : nlohmann::json(nullptr);
  check::assert_eq(StrictJson{kind}, StrictJson{nlohmann::json("changeContract")});
}

// The tool reports a failed compile on standard error and returns before it writes anything, so
// standard output must stay empty.
void compile_exits_nonzero_for_undeclared_target_id() {
  const support::ProcessOutput output = run_tool({"change", "compile", "REQ-NOPE-001"});
  check::assert_that(!output.status.success(), "expected non-zero exit");
  check::assert_that(output.stdout_text.empty(), "no contract document on stdout");
  const std::string stderr_text = support::decode_utf8_lossy(output.stderr_text);
  VARNEL_ASSERT(stderr_text.find("REQ-NOPE-001") != std::string::npos);
}

// Positions are where each check's name stands in this file; a unit test keeps them honest.
constexpr harness::CheckDescriptor checks[] = {
    {"compile_exits_nonzero_for_undeclared_target_id", __FILE__, 110, 6,
     &compile_exits_nonzero_for_undeclared_target_id},
    {"compile_exits_zero_with_contract_on_stdout", __FILE__, 99, 6,
     &compile_exits_zero_with_contract_on_stdout},
    {"fixture_contract_matches_expected_change_compile_json", __FILE__, 55, 6,
     &fixture_contract_matches_expected_change_compile_json},
    {"incomplete_target_yields_unsatisfied_obligation_and_missing_stage", __FILE__, 67, 6,
     &incomplete_target_yields_unsatisfied_obligation_and_missing_stage},
    {"multi_target_contract_narrows_related_to_remaining_requirements", __FILE__, 87, 6,
     &multi_target_contract_narrows_related_to_remaining_requirements},
};

} // namespace

// The span covers the whole static table, which lives for the whole program.
std::span<const harness::CheckDescriptor> change_compile_checks() { return checks; }

} // namespace varnel::change_compile
