#include "trace/trace.hpp"

#include "support/invariant.hpp"

#include <algorithm>
#include <cstddef>
#include <map>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>

namespace varnel::trace {
namespace {

using StageEvidence = std::map<std::string, std::vector<Evidence>>;

// One slot per distinct declared id, keyed by views into the manifest's requirement ids, which
// outlive one evaluation; the same map tells whether a tag's id is declared.
struct CollectedEvidence {
  std::unordered_map<std::string_view, std::size_t> slot_of;
  std::vector<StageEvidence> slots;
  // How many requirements still read each slot, so that the last one can take it over.
  std::vector<std::size_t> readers;
};

CollectedEvidence empty_collection(const std::vector<manifest::Requirement> &requirements) {
  CollectedEvidence collected;
  collected.slot_of.reserve(requirements.size());
  for (const manifest::Requirement &requirement : requirements) {
    auto [entry, added] = collected.slot_of.try_emplace(requirement.id, collected.slots.size());
    if (added) {
      collected.slots.emplace_back();
      collected.readers.push_back(0);
    }
    ++collected.readers[entry->second];
  }
  return collected;
}

// Sorting once and dropping neighbours keeps de-duplication n log n where a search per arrival
// would grow with the square of one stage's evidence.
void sort_unique(std::vector<Evidence> &evidence) {
  std::sort(evidence.begin(), evidence.end());
  evidence.erase(std::unique(evidence.begin(), evidence.end()), evidence.end());
}

// Holds the texts that many findings of one evaluation repeat, each made once: a scan's records
// arrive file by file, so the findings of one file share its path, and every finding of a kind
// with a fixed message shares that message.
struct SharedFindingTexts {
  support::SharedText undeclared_id_message{"Tag references an ID not declared in the manifest"};
  support::SharedText parse_error_message{"Tag-shaped token does not match [stage->REQ-ID]"};
  support::SharedText last_path;
  support::SharedText last_id;

  // Returns `path` as a shared text, reusing the previous finding's when it is the same.
  const support::SharedText &path(std::string_view path) { return reuse(last_path, path); }
  // Returns `id` as a shared text, reusing the previous finding's when it is the same.
  const support::SharedText &id(std::string_view id) { return reuse(last_id, id); }

private:
  static const support::SharedText &reuse(support::SharedText &last, std::string_view text) {
    if (last != text) {
      last = support::SharedText(text);
    }
    return last;
  }
};

// Holds one stage name and its "missing_stage" message per stage, shared by every requirement
// that misses it.
using MissingStageTexts =
    std::map<std::string, std::pair<support::SharedText, support::SharedText>, std::less<>>;

Finding undeclared_id_finding(const scan::TagHit &hit, SharedFindingTexts &texts) {
  Finding finding;
  finding.code = finding_code::undeclared_id;
  finding.message = texts.undeclared_id_message;
  finding.requirement_id = texts.id(hit.id);
  finding.path = texts.path(hit.path);
  finding.line = hit.line;
  finding.severity = manifest::Priority::Must;
  return finding;
}

Finding parse_error_finding(const scan::MalformedTag &malformed, SharedFindingTexts &texts) {
  Finding finding;
  finding.code = finding_code::parse_error;
  finding.message = texts.parse_error_message;
  finding.path = texts.path(malformed.path);
  finding.line = malformed.line;
  finding.severity = manifest::Priority::Must;
  return finding;
}

Finding scan_error_finding(const scan::ScanError &error, SharedFindingTexts &texts) {
  Finding finding;
  finding.code = finding_code::scan_error;
  finding.message = error.message;
  finding.path = texts.path(error.path);
  finding.severity = manifest::Priority::Must;
  return finding;
}

Finding missing_stage_finding(const support::SharedText &requirement_id,
                              const manifest::Requirement &requirement, std::string_view stage,
                              MissingStageTexts &stage_texts) {
  auto entry = stage_texts.find(stage);
  if (entry == stage_texts.end()) {
    entry = stage_texts
                .try_emplace(std::string(stage), support::SharedText(stage),
                             support::SharedText(missing_stage_message(stage)))
                .first;
  }
  Finding finding;
  finding.code = finding_code::missing_stage;
  finding.message = entry->second.second;
  finding.requirement_id = requirement_id;
  finding.stage = entry->second.first;
  finding.severity = requirement.priority;
  return finding;
}

// Calls `visit(slot, stage, evidence)` for the tags of declared ids, in scan order, and then for
// every sign-off; `evidence` makes the item on demand. Reports the tags of undeclared ids as
// findings when `findings` is not null.
template <typename Visit>
void visit_evidence(const manifest::Manifest &manifest, const scan::ScanResult &scan,
                    const CollectedEvidence &collected, std::vector<Finding> *findings,
                    SharedFindingTexts *texts, const Visit &visit) {
  for (const scan::TagHit &hit : scan.tags) {
    auto slot = collected.slot_of.find(hit.id);
    if (slot == collected.slot_of.end()) {
      if (findings != nullptr) {
        findings->push_back(undeclared_id_finding(hit, *texts));
      }
      continue;
    }
    visit(slot->second, hit.stage, [&hit] { return Evidence::tag(hit.path, hit.line); });
  }
  for (const manifest::Signoff &signoff : manifest.signoffs) {
    auto slot = collected.slot_of.find(signoff.requirement);
    expect_invariant(slot != collected.slot_of.end(), "signoff requirement declared");
    visit(slot->second, signoff.stage, [&signoff] { return Evidence::signoff(signoff.url); });
  }
}

// Files every tag of a declared id and every sign-off under its requirement and stage, each list
// sorted without repeats, and reports the tags of undeclared ids as findings. `findings` gets room
// for those and for `findings_to_follow` more before the first is added.
void collect_evidence(const manifest::Manifest &manifest, const scan::ScanResult &scan,
                      CollectedEvidence &collected, std::vector<Finding> &findings,
                      SharedFindingTexts &texts, std::size_t findings_to_follow) {
  // Counting first sizes each list once; a list grown by doubling would leave a trail of freed
  // buffers as large as itself.
  std::vector<std::map<std::string_view, std::size_t>> counts(collected.slots.size());
  visit_evidence(manifest, scan, collected, nullptr, nullptr,
                 [&counts](std::size_t slot, const std::string &stage, const auto &) {
                   ++counts[slot][stage];
                 });
  std::size_t declared_tags = 0;
  for (std::size_t slot = 0; slot < counts.size(); ++slot) {
    for (const auto &[stage, count] : counts[slot]) {
      collected.slots[slot][std::string(stage)].reserve(count);
      declared_tags += count;
    }
  }
  // Every sign-off is filed under a slot, so what the counts leave out are tags of undeclared ids.
  const std::size_t undeclared = scan.tags.size() + manifest.signoffs.size() - declared_tags;
  findings.reserve(findings.size() + undeclared + findings_to_follow);
  visit_evidence(manifest, scan, collected, &findings, &texts,
                 [&collected](std::size_t slot, const std::string &stage, const auto &evidence) {
                   collected.slots[slot][stage].push_back(evidence());
                 });
  for (StageEvidence &slot : collected.slots) {
    for (auto &[stage, evidence] : slot) {
      sort_unique(evidence);
    }
  }
}

// Sorting the manifest's requirements before evaluating them moves pointers, not traces.
std::vector<const manifest::Requirement *>
sorted_by_id(const std::vector<manifest::Requirement> &requirements) {
  std::vector<const manifest::Requirement *> sorted;
  sorted.reserve(requirements.size());
  for (const manifest::Requirement &requirement : requirements) {
    sorted.push_back(&requirement);
  }
  std::stable_sort(
      sorted.begin(), sorted.end(),
      [](const manifest::Requirement *a, const manifest::Requirement *b) { return a->id < b->id; });
  return sorted;
}

} // namespace

namespace {

RequirementTrace trace_requirement(const manifest::Requirement &requirement,
                                   StageEvidence collected,
                                   const std::vector<std::string> &stage_order,
                                   std::vector<Finding> &findings, MissingStageTexts &stage_texts) {
  std::map<std::string, StageStatus> stages;
  for (const std::string &stage : stage_order) {
    auto entry = collected.find(stage);
    std::vector<Evidence> evidence =
        entry == collected.end() ? std::vector<Evidence>{} : std::move(entry->second);
    bool complete = !evidence.empty();
    stages.insert_or_assign(stage, StageStatus{complete, std::move(evidence)});
  }

  support::SharedText id;
  for (const std::string &stage : requirement.required_stages) {
    auto entry = stages.find(stage);
    expect_invariant(entry != stages.end(), "stage in map");
    if (!entry->second.complete) {
      if (id.empty()) {
        id = support::SharedText(requirement.id);
      }
      findings.push_back(missing_stage_finding(id, requirement, stage, stage_texts));
    }
  }

  return RequirementTrace{requirement.id, requirement.title, requirement.type,
                          requirement.required_stages, std::move(stages)};
}

} // namespace

RequirementTrace requirement_trace(const manifest::Requirement &requirement,
                                   StageEvidence collected,
                                   const std::vector<std::string> &stage_order,
                                   std::vector<Finding> &findings) {
  MissingStageTexts stage_texts;
  return trace_requirement(requirement, std::move(collected), stage_order, findings, stage_texts);
}

namespace {

// Releases the memory of `list` at once, which clear() would keep.
template <typename T> void release(std::vector<T> &list) { std::vector<T>().swap(list); }

// Evaluates `scan`, which is const when it is only borrowed; one handed over is emptied as its
// records are used, so that the scan and the findings made from it are not held longer than needed.
template <typename Scan> Trace evaluate(const manifest::Manifest &manifest, Scan &scan) {
  constexpr bool handed_over = !std::is_const_v<Scan>;
  std::vector<std::string> stage_order = manifest.stage_order();
  CollectedEvidence collected = empty_collection(manifest.requirements);
  // Room for every required stage to be missing: the list then never grows by doubling, which
  // would hold the old and the new list at once.
  std::size_t missing_at_most = 0;
  for (const manifest::Requirement &requirement : manifest.requirements) {
    missing_at_most += requirement.required_stages.size();
  }
  std::vector<Finding> findings;
  SharedFindingTexts texts;
  collect_evidence(manifest, scan, collected, findings, texts,
                   scan.malformed.size() + scan.errors.size() + missing_at_most);
  if constexpr (handed_over) {
    release(scan.tags);
  }
  for (const scan::MalformedTag &malformed : scan.malformed) {
    findings.push_back(parse_error_finding(malformed, texts));
  }
  for (const scan::ScanError &error : scan.errors) {
    findings.push_back(scan_error_finding(error, texts));
  }
  if constexpr (handed_over) {
    release(scan.malformed);
    release(scan.errors);
  }

  std::vector<RequirementTrace> requirements;
  requirements.reserve(manifest.requirements.size());
  MissingStageTexts stage_texts;
  for (const manifest::Requirement *requirement : sorted_by_id(manifest.requirements)) {
    const std::size_t slot = collected.slot_of.at(requirement->id);
    // A repeated id, which only a hand-built manifest holds, reads the same evidence again.
    StageEvidence evidence =
        --collected.readers[slot] == 0 ? std::move(collected.slots[slot]) : collected.slots[slot];
    requirements.push_back(
        trace_requirement(*requirement, std::move(evidence), stage_order, findings, stage_texts));
  }
  sort_findings(findings);

  return Trace{std::move(requirements), std::move(findings), std::move(stage_order),
               manifest.groups};
}

} // namespace

Trace build_trace(const manifest::Manifest &manifest, const scan::ScanResult &scan) {
  return evaluate(manifest, scan);
}

Trace build_trace(const manifest::Manifest &manifest, scan::ScanResult &&scan) {
  return evaluate(manifest, scan);
}

} // namespace varnel::trace
