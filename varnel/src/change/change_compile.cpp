#include "change/change_compile.hpp"

#include "support/invariant.hpp"
#include "support/take.hpp"
#include "support/text_ranks.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <utility>

namespace varnel::change {
namespace {

// Sorted without repeats.
struct TargetIds {
  std::vector<std::string> sorted;

  // Returns the position of `id` in `sorted`, or nothing.
  std::optional<std::size_t> find(std::string_view id) const {
    auto entry = std::lower_bound(sorted.begin(), sorted.end(), id);
    if (entry == sorted.end() || *entry != id) {
      return std::nullopt;
    }
    return static_cast<std::size_t>(entry - sorted.begin());
  }

  bool contains(std::string_view id) const { return find(id).has_value(); }
};

TargetIds sorted_target_ids(std::vector<std::string> ids) {
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  return TargetIds{std::move(ids)};
}
using StagePositions = std::map<std::string, std::size_t, std::less<>>;
using EvidenceFiles = std::set<std::string, std::less<>>;

constexpr std::size_t unknown_stage_position = std::numeric_limits<std::size_t>::max();

std::size_t position_of(const StagePositions &positions, std::string_view stage) {
  auto entry = positions.find(stage);
  return entry == positions.end() ? unknown_stage_position : entry->second;
}

// Points at the target requirements within the trace, in the trace's order.
using Targets = std::vector<const trace::RequirementTrace *>;

std::vector<Obligation> build_obligations(const Targets &targets, const StagePositions &positions) {
  std::vector<Obligation> obligations;
  for (const trace::RequirementTrace *target_entry : targets) {
    const trace::RequirementTrace &target = *target_entry;
    // Repeats stay: a stage required twice is owed twice.
    std::vector<std::string> stages = target.required_stages;
    std::stable_sort(stages.begin(), stages.end(), [&](const std::string &a, const std::string &b) {
      return position_of(positions, a) < position_of(positions, b);
    });
    for (const std::string &stage : stages) {
      auto entry = target.stages.find(stage);
      expect_invariant(entry != target.stages.end(), "required stage in map");
      obligations.push_back(
          Obligation{target.id, stage, entry->second.complete, entry->second.evidence});
    }
  }
  return obligations;
}

EvidenceFiles target_evidence_files(const Targets &targets) {
  EvidenceFiles files;
  for (const trace::RequirementTrace *target : targets) {
    for (const auto &[stage, status] : target->stages) {
      for (const trace::Evidence &evidence : status.evidence) {
        if (const trace::Evidence::Tag *tag = evidence.as_tag()) {
          files.insert(tag->path);
        }
      }
    }
  }
  return files;
}

// Returns the requirements with evidence in some file, in the trace's order: only they can share
// a file with a target, and in a large manifest most requirements have none.
Targets requirements_with_tags(const trace::Trace &trace) {
  const auto has_tag = [](const trace::RequirementTrace &requirement) {
    return std::any_of(requirement.stages.begin(), requirement.stages.end(), [](const auto &stage) {
      const std::vector<trace::Evidence> &evidence = stage.second.evidence;
      return std::any_of(evidence.begin(), evidence.end(),
                         [](const trace::Evidence &item) { return item.as_tag() != nullptr; });
    });
  };
  Targets tagged;
  for (const trace::RequirementTrace &requirement : trace.requirements) {
    if (has_tag(requirement)) {
      tagged.push_back(&requirement);
    }
  }
  return tagged;
}

std::vector<Related> related_requirements(const Targets &tagged, const TargetIds &target_ids,
                                          const EvidenceFiles &files) {
  std::vector<Related> related;
  for (const trace::RequirementTrace *tagged_entry : tagged) {
    const trace::RequirementTrace &requirement = *tagged_entry;
    if (target_ids.contains(requirement.id)) {
      continue;
    }
    std::set<std::string> shared;
    for (const auto &[stage, status] : requirement.stages) {
      for (const trace::Evidence &evidence : status.evidence) {
        const trace::Evidence::Tag *tag = evidence.as_tag();
        if (tag != nullptr && files.contains(tag->path)) {
          shared.insert(tag->path);
        }
      }
    }
    if (!shared.empty()) {
      related.push_back(Related{requirement.id, requirement.title,
                                std::vector<std::string>(shared.begin(), shared.end())});
    }
  }
  return related;
}

// Says where a context tag goes in its file's list: by line, then by requirement id, then by the
// stage's position, each as a number, so that sorting compares numbers and moves small records;
// `index`, the tag's place in the order gathered, keeps ties in that order.
struct TagOrder {
  std::uint64_t line = 0;
  std::size_t requirement = 0; // the rank of the requirement's id among the tagged requirements'
  std::size_t stage = 0;
  std::size_t index = 0;

  auto operator<=>(const TagOrder &) const = default;
};

// Holds one context file's tags while they are gathered; counting them first sizes the lists
// once, where growing them by doubling would leave a trail of freed buffers as large as they are.
struct FileTags {
  std::size_t count = 0;
  std::vector<ContextTag> tags;
  std::vector<TagOrder> order;
};

// Moves each tag to its place in `order`, sorted, whose indexes it uses up: the tag at position i
// becomes the one `order[i]` names. Following each cycle of moves takes one spare tag, where a
// sorted copy would take a second list of them all.
void put_in_order(std::vector<ContextTag> &tags, std::vector<TagOrder> &order) {
  constexpr std::size_t placed = std::numeric_limits<std::size_t>::max();
  for (std::size_t start = 0; start < tags.size(); ++start) {
    if (order[start].index == placed) {
      continue;
    }
    ContextTag first = std::move(tags[start]);
    std::size_t at = start;
    while (order[at].index != start) {
      const std::size_t from = order[at].index;
      tags[at] = std::move(tags[from]);
      order[at].index = placed;
      at = from;
    }
    tags[at] = std::move(first);
    order[at].index = placed;
  }
}

std::vector<ContextFile> build_context_files(const Targets &tagged, const EvidenceFiles &files,
                                             const StagePositions &positions) {
  // One pass over all evidence instead of one per file; each file's tags still arrive in
  // requirement order, then stage-name order, as a per-file pass would gather them.
  std::map<std::string_view, FileTags> tags_by_file;
  for (const std::string &path : files) {
    tags_by_file.try_emplace(path);
  }
  const auto for_each_context_tag = [&](const auto &visit) {
    for (std::size_t r = 0; r < tagged.size(); ++r) {
      for (const auto &[stage, status] : tagged[r]->stages) {
        for (const trace::Evidence &evidence : status.evidence) {
          const trace::Evidence::Tag *tag = evidence.as_tag();
          if (tag == nullptr) {
            continue;
          }
          auto file = tags_by_file.find(tag->path);
          if (file != tags_by_file.end()) {
            visit(r, stage, tag->line, file->second);
          }
        }
      }
    }
  };
  for_each_context_tag(
      [](std::size_t, const std::string &, std::uint64_t, FileTags &file) { ++file.count; });
  for (auto &[path, file] : tags_by_file) {
    file.tags.reserve(file.count);
    file.order.reserve(file.count);
  }
  const std::vector<std::size_t> ranks =
      support::byte_order_ranks(tagged.size(), [&](std::size_t r) -> std::string_view {
        return tagged[r]->id;
      }).ranks;
  for_each_context_tag([&](std::size_t r, const std::string &stage, std::uint64_t line,
                           FileTags &file) {
    file.order.push_back(TagOrder{line, ranks[r], position_of(positions, stage), file.tags.size()});
    file.tags.push_back(ContextTag{tagged[r]->id, stage, line, std::nullopt});
  });

  std::vector<ContextFile> context_files;
  context_files.reserve(tags_by_file.size());
  for (auto &[path, file] : tags_by_file) {
    std::sort(file.order.begin(), file.order.end());
    put_in_order(file.tags, file.order);
    file.order = std::vector<TagOrder>();
    context_files.push_back(ContextFile{std::string(path), std::nullopt, std::move(file.tags)});
  }
  return context_files;
}

bool concerns_change(const trace::Finding &finding, const TargetIds &target_ids) {
  if (finding.code == trace::finding_code::parse_error ||
      finding.code == trace::finding_code::undeclared_id ||
      finding.code == trace::finding_code::scan_error) {
    return true;
  }
  return finding.code == trace::finding_code::missing_stage && finding.requirement_id &&
         target_ids.contains(*finding.requirement_id);
}

// The contract groups findings by file before requirement, unlike the trace's own order.
bool contract_order(const trace::Finding &a, const trace::Finding &b) {
  if (auto order = a.code <=> b.code; order != 0) {
    return order < 0;
  }
  if (auto order = a.path <=> b.path; order != 0) {
    return order < 0;
  }
  if (auto order = a.line <=> b.line; order != 0) {
    return order < 0;
  }
  if (auto order = a.requirement_id <=> b.requirement_id; order != 0) {
    return order < 0;
  }
  return a.stage < b.stage;
}

std::vector<trace::Finding> target_findings(const trace::Trace &trace,
                                            const TargetIds &target_ids) {
  const auto concerns = [&target_ids](const trace::Finding &finding) {
    return concerns_change(finding, target_ids);
  };
  std::vector<trace::Finding> findings;
  findings.reserve(static_cast<std::size_t>(
      std::count_if(trace.findings.begin(), trace.findings.end(), concerns)));
  std::copy_if(trace.findings.begin(), trace.findings.end(), std::back_inserter(findings),
               concerns);
  trace::sort_findings(findings, contract_order);
  return findings;
}

// Does the same, taking the findings over from `trace`.
std::vector<trace::Finding> target_findings(trace::Trace &&trace, const TargetIds &target_ids) {
  std::vector<trace::Finding> findings = std::move(trace.findings);
  findings.erase(std::remove_if(findings.begin(), findings.end(),
                                [&target_ids](const trace::Finding &finding) {
                                  return !concerns_change(finding, target_ids);
                                }),
                 findings.end());
  trace::sort_findings(findings, contract_order);
  return findings;
}

// Compiles the contract from a trace that is const when only borrowed; one handed over gives up
// its targets and findings instead of copies of them.
template <typename TraceRef>
Result<ChangeCompile, std::string> compile(TraceRef &&trace,
                                           const std::vector<std::string> &target_ids) {
  const TargetIds ids = sorted_target_ids(target_ids);

  // The trace's requirements already tell which ids are declared; no second index is needed.
  std::vector<bool> declared(ids.sorted.size(), false);
  for (const trace::RequirementTrace &requirement : trace.requirements) {
    if (const auto position = ids.find(requirement.id)) {
      declared[*position] = true;
    }
  }
  const auto undeclared = std::find(declared.begin(), declared.end(), false);
  if (undeclared != declared.end()) {
    return Err{fmt::format("change compile error: requirement '{}' is not declared in the manifest",
                           ids.sorted[static_cast<std::size_t>(undeclared - declared.begin())])};
  }

  Targets targets;
  for (const trace::RequirementTrace &requirement : trace.requirements) {
    if (ids.contains(requirement.id)) {
      targets.push_back(&requirement);
    }
  }

  StagePositions positions;
  for (std::size_t index = 0; index < trace.stage_order.size(); ++index) {
    positions.try_emplace(trace.stage_order[index], index);
  }

  ChangeCompile contract;
  contract.obligations = build_obligations(targets, positions);
  EvidenceFiles files = target_evidence_files(targets);
  const Targets tagged = requirements_with_tags(trace);
  contract.related = related_requirements(tagged, ids, files);
  contract.context_files = build_context_files(tagged, files, positions);
  contract.targets.reserve(targets.size());
  for (auto &requirement : trace.requirements) {
    // Nothing reads the trace's requirements any more, so a handed-over trace gives its targets up.
    if (ids.contains(requirement.id)) {
      contract.targets.push_back(support::take(requirement));
    }
  }
  contract.stage_order = support::take(trace.stage_order);
  contract.findings = target_findings(std::forward<TraceRef>(trace), ids);
  return contract;
}

} // namespace

Result<ChangeCompile, std::string> compile_change(const trace::Trace &trace,
                                                  const std::vector<std::string> &target_ids) {
  return compile(trace, target_ids);
}

Result<ChangeCompile, std::string> compile_change(trace::Trace &&trace,
                                                  const std::vector<std::string> &target_ids) {
  return compile(std::move(trace), target_ids);
}

} // namespace varnel::change
