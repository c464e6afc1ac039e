#include "trace/trace.hpp"

#include "support/invariant.hpp"

#include <algorithm>
#include <string_view>
#include <unordered_set>

namespace varnel::trace {
namespace {

using StageEvidence = std::map<std::string, std::vector<Evidence>>;

// Keyed by views into the manifest's requirement ids, which outlive one evaluation.
using CollectedEvidence = std::map<std::string_view, StageEvidence>;

void append_unique(std::vector<Evidence> &list, Evidence evidence) {
  // Lists stay short (one entry per tag line), so a linear search beats keeping a second index.
  if (std::find(list.begin(), list.end(), evidence) == list.end()) {
    list.push_back(std::move(evidence));
  }
}

Finding undeclared_id_finding(const scan::TagHit &hit) {
  Finding finding;
  finding.code = finding_code::undeclared_id;
  finding.message = "Tag references an ID not declared in the manifest";
  finding.requirement_id = hit.id;
  finding.path = hit.path;
  finding.line = hit.line;
  finding.severity = manifest::Priority::Must;
  return finding;
}

Finding parse_error_finding(const scan::MalformedTag &malformed) {
  Finding finding;
  finding.code = finding_code::parse_error;
  finding.message = "Tag-shaped token does not match [stage->REQ-ID]";
  finding.path = malformed.path;
  finding.line = malformed.line;
  finding.severity = manifest::Priority::Must;
  return finding;
}

Finding scan_error_finding(const scan::ScanError &error) {
  Finding finding;
  finding.code = finding_code::scan_error;
  finding.message = error.message;
  finding.path = error.path;
  finding.severity = manifest::Priority::Must;
  return finding;
}

Finding missing_stage_finding(const manifest::Requirement &requirement, const std::string &stage) {
  Finding finding;
  finding.code = finding_code::missing_stage;
  finding.message = missing_stage_message(stage);
  finding.requirement_id = requirement.id;
  finding.stage = stage;
  finding.severity = requirement.priority;
  return finding;
}

} // namespace

RequirementTrace requirement_trace(const manifest::Requirement &requirement,
                                   const StageEvidence &collected,
                                   const std::vector<std::string> &stage_order,
                                   std::vector<Finding> &findings) {
  std::map<std::string, StageStatus> stages;
  for (const std::string &stage : stage_order) {
    auto entry = collected.find(stage);
    std::vector<Evidence> evidence =
        entry == collected.end() ? std::vector<Evidence>{} : entry->second;
    bool complete = !evidence.empty();
    stages.insert_or_assign(stage, StageStatus{complete, std::move(evidence)});
  }

  for (const std::string &stage : requirement.required_stages) {
    auto entry = stages.find(stage);
    expect_invariant(entry != stages.end(), "stage in map");
    if (!entry->second.complete) {
      findings.push_back(missing_stage_finding(requirement, stage));
    }
  }

  return RequirementTrace{requirement.id, requirement.title, requirement.type,
                          requirement.required_stages, std::move(stages)};
}

Trace build_trace(const manifest::Manifest &manifest, const scan::ScanResult &scan) {
  std::unordered_set<std::string_view> declared_ids;
  for (const manifest::Requirement &requirement : manifest.requirements) {
    declared_ids.insert(requirement.id);
  }
  std::vector<std::string> stage_order = manifest.stage_order();

  CollectedEvidence collected;
  for (const manifest::Requirement &requirement : manifest.requirements) {
    collected.try_emplace(requirement.id);
  }

  std::vector<Finding> findings;
  for (const scan::TagHit &hit : scan.tags) {
    if (!declared_ids.contains(hit.id)) {
      findings.push_back(undeclared_id_finding(hit));
      continue;
    }
    auto entry = collected.find(hit.id);
    expect_invariant(entry != collected.end(), "declared id");
    append_unique(entry->second[hit.stage], Evidence::tag(hit.path, hit.line));
  }

  for (const manifest::Signoff &signoff : manifest.signoffs) {
    auto entry = collected.find(signoff.requirement);
    expect_invariant(entry != collected.end(), "signoff requirement declared");
    append_unique(entry->second[signoff.stage], Evidence::signoff(signoff.url));
  }

  for (const scan::MalformedTag &malformed : scan.malformed) {
    findings.push_back(parse_error_finding(malformed));
  }
  for (const scan::ScanError &error : scan.errors) {
    findings.push_back(scan_error_finding(error));
  }

  std::vector<RequirementTrace> requirements;
  requirements.reserve(manifest.requirements.size());
  for (const manifest::Requirement &requirement : manifest.requirements) {
    requirements.push_back(
        requirement_trace(requirement, collected.at(requirement.id), stage_order, findings));
  }

  std::stable_sort(
      requirements.begin(), requirements.end(),
      [](const RequirementTrace &a, const RequirementTrace &b) { return a.id < b.id; });
  for (RequirementTrace &requirement : requirements) {
    for (auto &[stage, status] : requirement.stages) {
      std::sort(status.evidence.begin(), status.evidence.end());
    }
  }
  sort_findings(findings);

  return Trace{std::move(requirements), std::move(findings), std::move(stage_order),
               manifest.groups};
}

} // namespace varnel::trace
