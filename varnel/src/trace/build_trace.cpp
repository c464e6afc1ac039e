#include "trace/trace.hpp"

#include "support/invariant.hpp"
#include "support/text_ranks.hpp"

#include <algorithm>
#include <cstddef>
#include <map>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

namespace varnel::trace {
namespace {

using StageEvidence = std::map<std::string, std::vector<Evidence>>;

// Sorting the manifest's requirements before evaluating them moves pointers, not traces. The
// sorted list also files the evidence: a requirement's slot is the position of the first
// requirement with its id, so that a repeated id, which only a hand-built manifest holds, shares
// one slot, and the evaluation meets the slots in order.
using SortedRequirements = std::vector<const manifest::Requirement *>;

SortedRequirements sorted_by_id(const std::vector<manifest::Requirement> &requirements) {
  SortedRequirements sorted;
  sorted.reserve(requirements.size());
  for (const manifest::Requirement &requirement : requirements) {
    sorted.push_back(&requirement);
  }
  const auto by_id = [](const manifest::Requirement *a, const manifest::Requirement *b) {
    return a->id < b->id;
  };
  // Manifests mostly list their requirements in id order, which one pass tells.
  if (!std::is_sorted(sorted.begin(), sorted.end(), by_id)) {
    std::stable_sort(sorted.begin(), sorted.end(), by_id);
  }
  return sorted;
}

constexpr std::size_t no_slot = static_cast<std::size_t>(-1);

// Returns the slot of `id`, or `no_slot` when no requirement declares it.
std::size_t slot_of(const SortedRequirements &sorted, std::string_view id) {
  const auto first = std::lower_bound(sorted.begin(), sorted.end(), id,
                                      [](const manifest::Requirement *requirement,
                                         std::string_view key) { return requirement->id < key; });
  return first == sorted.end() || (*first)->id != id
             ? no_slot
             : static_cast<std::size_t>(first - sorted.begin());
}

// Finds stages by name in the stage order; the views point into it.
using StagePositions = std::map<std::string_view, std::size_t, std::less<>>;

StagePositions stage_positions(const std::vector<std::string> &stage_order) {
  StagePositions positions;
  for (std::size_t position = 0; position < stage_order.size(); ++position) {
    positions.try_emplace(stage_order[position], position);
  }
  return positions;
}

// One piece of evidence with the slot of its requirement and the position of its stage. All of
// them sit in one list, sorted once, where a map of lists per requirement would cost a few
// allocations for each of many requirements that mostly have no evidence at all. The list sorts
// by numbers only: `text` ranks the evidence's path or url among all of them, paths first, so that
// (`text`, `line`) orders and tells apart as the evidence itself does.
struct FiledEvidence {
  std::size_t slot = 0;
  std::size_t stage = 0;
  std::size_t text = 0;
  std::uint64_t line = 0;
  Evidence evidence;

  auto key() const { return std::tie(slot, stage, text, line); }
};

// Ranks the paths of `tags` as `support::byte_order_ranks` does, one rank per tag. A file's tags
// arrive in a row and share its path, so each such run is ranked once.
support::TextRanks path_ranks(const std::vector<scan::TagHit> &tags) {
  std::vector<std::size_t> run_starts;
  for (std::size_t i = 0; i < tags.size(); ++i) {
    if (i == 0 || tags[i].path != tags[i - 1].path) {
      run_starts.push_back(i);
    }
  }
  support::TextRanks runs = support::byte_order_ranks(
      run_starts.size(), [&](std::size_t run) { return tags[run_starts[run]].path.view(); });
  support::TextRanks result{{}, runs.distinct};
  result.ranks.reserve(tags.size());
  for (std::size_t run = 0; run < run_starts.size(); ++run) {
    const std::size_t run_end = run + 1 < run_starts.size() ? run_starts[run + 1] : tags.size();
    result.ranks.insert(result.ranks.end(), run_end - run_starts[run], runs.ranks[run]);
  }
  return result;
}

// Holds the texts that many findings of one evaluation repeat, each made once: a scan's records
// arrive file by file, so the findings of one file share its path, and every finding of a kind
// with a fixed message shares that message.
struct SharedFindingTexts {
  support::SharedText undeclared_id_message{"Tag references an ID not declared in the manifest"};
  support::SharedText parse_error_message{"Tag-shaped token does not match [stage->REQ-ID]"};
  support::SharedText last_path;

  // Returns `path` as a shared text, reusing the previous finding's when it is the same.
  const support::SharedText &path(std::string_view path) {
    if (last_path != path) {
      last_path = support::SharedText(path);
    }
    return last_path;
  }
  // Returns `path`, or the previous finding's equal copy: a scan shares a file's path among its
  // records, but records built some other way may each hold their own.
  const support::SharedText &shared_path(const support::SharedText &path) {
    if (last_path != path) {
      last_path = path;
    }
    return last_path;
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
  finding.requirement_id = hit.id;
  finding.path = texts.shared_path(hit.path);
  finding.line = hit.line;
  finding.severity = manifest::Priority::Must;
  return finding;
}

Finding parse_error_finding(const scan::MalformedTag &malformed, SharedFindingTexts &texts) {
  Finding finding;
  finding.code = finding_code::parse_error;
  finding.message = texts.parse_error_message;
  finding.path = texts.shared_path(malformed.path);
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

// Returns every tag of a declared id and every sign-off under the slot of its requirement and the
// position of its stage, sorted without repeats, and reports the tags of undeclared ids as
// findings in scan order. `findings` gets room for those and for `findings_to_follow` more before
// the first is added. Evidence for a stage outside the stage order is left out, as no trace would
// show it.
std::vector<FiledEvidence>
collect_evidence(const manifest::Manifest &manifest, const scan::ScanResult &scan,
                 const SortedRequirements &sorted, const StagePositions &positions,
                 std::vector<Finding> &findings, SharedFindingTexts &texts,
                 std::size_t findings_to_follow) {
  // Looking every id up before filing sizes both lists once; a list grown by doubling would leave
  // a trail of freed buffers as large as itself.
  std::vector<std::size_t> tag_slots;
  tag_slots.reserve(scan.tags.size());
  std::size_t undeclared = 0;
  for (const scan::TagHit &hit : scan.tags) {
    tag_slots.push_back(slot_of(sorted, hit.id));
    undeclared += tag_slots.back() == no_slot ? 1 : 0;
  }
  findings.reserve(findings.size() + undeclared + findings_to_follow);
  // Tag evidence orders before sign-offs, so every path ranks before every url.
  const support::TextRanks paths = path_ranks(scan.tags);
  const support::TextRanks urls =
      support::byte_order_ranks(manifest.signoffs.size(), [&](std::size_t i) -> std::string_view {
        return manifest.signoffs[i].url;
      });
  std::vector<FiledEvidence> filed;
  filed.reserve(scan.tags.size() - undeclared + manifest.signoffs.size());
  const auto file = [&](std::size_t slot, std::string_view stage, std::size_t text,
                        std::uint64_t line, const auto &evidence) {
    if (auto position = positions.find(stage); position != positions.end()) {
      filed.push_back(FiledEvidence{slot, position->second, text, line, evidence()});
    }
  };
  for (std::size_t i = 0; i < scan.tags.size(); ++i) {
    const scan::TagHit &hit = scan.tags[i];
    if (tag_slots[i] == no_slot) {
      findings.push_back(undeclared_id_finding(hit, texts));
      continue;
    }
    file(tag_slots[i], hit.stage, paths.ranks[i], hit.line,
         [&hit] { return Evidence::tag(hit.path.str(), hit.line); });
  }
  for (std::size_t i = 0; i < manifest.signoffs.size(); ++i) {
    const manifest::Signoff &signoff = manifest.signoffs[i];
    const std::size_t slot = slot_of(sorted, signoff.requirement);
    expect_invariant(slot != no_slot, "signoff requirement declared");
    file(slot, signoff.stage, paths.distinct + urls.ranks[i], 0,
         [&signoff] { return Evidence::signoff(signoff.url); });
  }
  // Sorting once and dropping neighbours keeps de-duplication n log n where a search per arrival
  // would grow with the square of one stage's evidence.
  std::sort(filed.begin(), filed.end(),
            [](const FiledEvidence &a, const FiledEvidence &b) { return a.key() < b.key(); });
  filed.erase(std::unique(filed.begin(), filed.end(),
                          [](const FiledEvidence &a, const FiledEvidence &b) {
                            return a.key() == b.key();
                          }),
              filed.end());
  return filed;
}

// Takes the evidence of `slot` over from `filed`, beginning at `next`, which it moves past it.
StageEvidence take_slot_evidence(std::vector<FiledEvidence> &filed, std::size_t &next,
                                 std::size_t slot, const std::vector<std::string> &stage_order) {
  StageEvidence evidence;
  while (next < filed.size() && filed[next].slot == slot) {
    const std::size_t stage = filed[next].stage;
    std::size_t end = next;
    while (end < filed.size() && filed[end].slot == slot && filed[end].stage == stage) {
      ++end;
    }
    std::vector<Evidence> &list = evidence[stage_order[stage]];
    list.reserve(end - next);
    for (; next < end; ++next) {
      list.push_back(std::move(filed[next].evidence));
    }
  }
  return evidence;
}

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
  const SortedRequirements sorted = sorted_by_id(manifest.requirements);
  // Room for every required stage to be missing: the list then never grows by doubling, which
  // would hold the old and the new list at once.
  std::size_t missing_at_most = 0;
  for (const manifest::Requirement &requirement : manifest.requirements) {
    missing_at_most += requirement.required_stages.size();
  }
  std::vector<Finding> findings;
  SharedFindingTexts texts;
  std::vector<FiledEvidence> filed =
      collect_evidence(manifest, scan, sorted, stage_positions(stage_order), findings, texts,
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
  requirements.reserve(sorted.size());
  MissingStageTexts stage_texts;
  std::size_t next_filed = 0;
  StageEvidence evidence;
  for (std::size_t position = 0; position < sorted.size(); ++position) {
    const manifest::Requirement &requirement = *sorted[position];
    const auto same_id = [&](std::size_t other) { return sorted[other]->id == requirement.id; };
    if (position == 0 || !same_id(position - 1)) {
      evidence = take_slot_evidence(filed, next_filed, position, stage_order);
    }
    // A repeated id, which only a hand-built manifest holds, reads the same evidence again.
    const bool last_reader = position + 1 == sorted.size() || !same_id(position + 1);
    requirements.push_back(trace_requirement(requirement,
                                             last_reader ? std::move(evidence) : evidence,
                                             stage_order, findings, stage_texts));
  }
  release(filed);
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
