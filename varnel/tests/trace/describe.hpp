/*
 * Turns trace records into one-line strings for test assertions. Evidence becomes "path:line" or
 * "url ...", and a stage status lists its evidence. A finding lists each member in a fixed order.
 * The vector helpers map these over findings, or over a requirement's stages, so that an EXPECT_EQ
 * on two vectors prints the differing rows side by side.
 */
#pragma once

// One-line texts of trace records, so that a failing comparison shows which member differs.

#include "trace/trace.hpp"

#include <fmt/format.h>

#include <string>
#include <vector>

namespace varnel::trace::testing {

// Evidence that is not a tag is shown as "url " followed by its sign-off url.
inline std::string describe(const Evidence &evidence) {
  if (const Evidence::Tag *tag = evidence.as_tag()) {
    return fmt::format("{}:{}", tag->path, tag->line);
  }
  return "url " + evidence.as_signoff()->url;
}

// The evidence is joined with ", ", so a complete stage with two tags reads "complete [a.rs:3,
// b.rs:4]" and one with none reads "complete []".
inline std::string describe(const StageStatus &status) {
  std::string text = status.complete ? "complete [" : "incomplete [";
  for (std::size_t i = 0; i < status.evidence.size(); ++i) {
    text += (i == 0 ? "" : ", ") + describe(status.evidence[i]);
  }
  return text + "]";
}

// Shows every member, absent ones as "-"; the two members evaluation never sets show only when
// present.
inline std::string describe(const Finding &finding) {
  // Maps an absent optional text to "-" so the columns of the row keep their positions.
  auto text = [](const std::optional<support::SharedText> &value) {
    return value ? value->str() : "-";
  };
  // Columns are code, requirement id, stage, path, line and severity, separated by single spaces.
  std::string row = fmt::format("{} {} {} {} {} {}", finding.code, text(finding.requirement_id),
                                text(finding.stage), text(finding.path),
                                finding.line ? std::to_string(*finding.line) : "-",
                                manifest::priority_as_str(finding.severity));
  if (finding.criterion) {
    row += " criterion=" + finding.criterion->str();
  }
  if (finding.suggested_revision) {
    row += " revision=" + finding.suggested_revision->str();
  }
  return row + ": " + finding.message.str();
}

inline std::vector<std::string> describe_all(const std::vector<Finding> &findings) {
  std::vector<std::string> rows;
  for (const Finding &finding : findings) {
    rows.push_back(describe(finding));
  }
  return rows;
}

// Yields one "stage: status" row per entry, in the iteration order of requirement.stages.
inline std::vector<std::string> describe_stages(const RequirementTrace &requirement) {
  std::vector<std::string> rows;
  for (const auto &[stage, status] : requirement.stages) {
    rows.push_back(stage + ": " + describe(status));
  }
  return rows;
}

} // namespace varnel::trace::testing
