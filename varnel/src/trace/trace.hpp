#pragma once

#include "manifest/manifest.hpp"
#include "scan/scan_result.hpp"
#include "support/shared_text.hpp"

#include <compare>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace varnel::trace {

// Names the four kinds of finding; the views are static.
namespace finding_code {
inline constexpr std::string_view missing_stage = "missing_stage";
inline constexpr std::string_view parse_error = "parse_error";
inline constexpr std::string_view scan_error = "scan_error";
inline constexpr std::string_view undeclared_id = "undeclared_id";
} // namespace finding_code

// Holds one piece of evidence for a stage, a tag in a file or a sign-off url, and owns its texts;
// orders every tag before every sign-off, tags by path then line, sign-offs by url (bytewise).
struct Evidence {
  // Points at the 1-based line of a tag in a repository-relative "/"-separated path.
  struct Tag {
    std::string path;
    std::uint64_t line = 0;
    auto operator<=>(const Tag &) const = default;
    // Compares the line before the path, since the evidence of one stage mostly shares one file
    // and de-duplication compares every pair of sorted neighbours.
    bool operator==(const Tag &other) const { return line == other.line && path == other.path; }
  };
  // Holds a sign-off's url exactly as the manifest wrote it.
  struct Signoff {
    std::string url;
    auto operator<=>(const Signoff &) const = default;
  };

  std::variant<Tag, Signoff> value;

  // Returns tag evidence for `line` (1-based) of the file at `path`.
  static Evidence tag(std::string path, std::uint64_t line);

  // Returns sign-off evidence for `url`.
  static Evidence signoff(std::string url);

  // Returns the tag form, pointing into this value, or null for sign-off evidence.
  const Tag *as_tag() const { return std::get_if<Tag>(&value); }

  // Returns the sign-off form, pointing into this value, or null for tag evidence.
  const Signoff *as_signoff() const { return std::get_if<Signoff>(&value); }

  auto operator<=>(const Evidence &) const = default;
};

// Holds the evidence of one stage of one requirement; `complete` is true exactly when
// `evidence` is not empty, and `evidence` is sorted without repeats.
struct StageStatus {
  bool complete = false;
  std::vector<Evidence> evidence;

  bool operator==(const StageStatus &) const = default;
};

// Holds the evaluation of one requirement; owns copies of the requirement's texts, and `stages`
// has one entry for every stage of the trace's stage order.
struct RequirementTrace {
  std::string id;
  std::optional<std::string> title;
  std::optional<std::string> type;
  std::vector<std::string> required_stages;
  std::map<std::string, StageStatus> stages;

  bool operator==(const RequirementTrace &) const = default;

  // Returns whether every required stage has a complete entry; a required stage missing from
  // `stages` counts as incomplete, and no required stages at all counts as complete.
  bool is_complete() const;
};

// Holds one problem found by evaluation; `code` is one of the `finding_code` texts, and no
// evaluation sets `criterion` or `suggested_revision`. A repository can hold a finding on every
// line, so the texts are shared: findings with the same message or path hold one copy of it.
struct Finding {
  // Views static text only.
  std::string_view code;
  support::SharedText message;
  std::optional<support::SharedText> requirement_id;
  std::optional<support::SharedText> stage;
  std::optional<support::SharedText> path;
  std::optional<std::uint64_t> line;
  std::optional<support::SharedText> criterion;
  std::optional<support::SharedText> suggested_revision;
  manifest::Priority severity = manifest::Priority::Must;

  bool operator==(const Finding &) const = default;
};

// Holds the evaluation of a whole repository: requirements sorted by id, findings sorted by
// `compare_trace_findings`, the manifest's stage order and a copy of its groups; shares nothing
// with the manifest or scan result it came from.
struct Trace {
  std::vector<RequirementTrace> requirements;
  std::vector<Finding> findings;
  std::vector<std::string> stage_order;
  std::vector<manifest::Group> groups;
};

// Holds the counts a trace report's summary shows; `counts_by_type` counts the requirements of
// each type, leaving untyped ones out.
struct TraceSummary {
  std::uint64_t requirement_count = 0;
  std::uint64_t complete_count = 0;
  std::uint64_t incomplete_count = 0;
  std::uint64_t finding_count = 0;
  std::map<std::string, std::uint64_t> counts_by_type;

  // Adds `requirement` to the requirement counts.
  void count(const RequirementTrace &requirement);

  // Returns the counts over every requirement and finding of `trace`.
  static TraceSummary of(const Trace &trace);
};

// Returns the evaluation of `manifest`'s requirements against `scan`'s tags and the manifest's
// sign-offs; problems become findings, and a broken invariant ("signoff requirement declared",
// "stage in map") throws `InvariantViolation`.
Trace build_trace(const manifest::Manifest &manifest, const scan::ScanResult &scan);

// Does the same with a scan result handed over, whose lists are released once they are used, so
// that a scan with many findings is not held next to them longer than needed.
Trace build_trace(const manifest::Manifest &manifest, scan::ScanResult &&scan);

// Returns the evaluation of `requirement` over `collected` (its evidence by stage, each list
// sorted without repeats, taken over into the result) with one stage entry per stage of
// `stage_order`, and appends its "missing_stage" findings to `findings`; a required stage outside
// `stage_order` throws "stage in map".
RequirementTrace requirement_trace(const manifest::Requirement &requirement,
                                   std::map<std::string, std::vector<Evidence>> collected,
                                   const std::vector<std::string> &stage_order,
                                   std::vector<Finding> &findings);

// Returns the message of a "missing_stage" finding for `stage`.
std::string missing_stage_message(std::string_view stage);

// Orders two findings by code, requirement id, path, line, then stage; an absent value comes
// before a present one.
std::strong_ordering compare_trace_findings(const Finding &a, const Finding &b);

// Sorts `findings` in place by `compare_trace_findings`, keeping the order of equal findings.
void sort_findings(std::vector<Finding> &findings);

// Tells whether the first finding goes before the second.
using FindingLess = bool (*)(const Finding &, const Finding &);

// Sorts `findings` in place by `less`, keeping the order of equal findings; needs no second list
// of findings.
void sort_findings(std::vector<Finding> &findings, FindingLess less);

} // namespace varnel::trace
