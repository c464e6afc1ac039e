/*
 * Implements the manifest model's helpers: priority text conversion, the set and order of known
 * stages, error construction and the ASCII name checks that both name patterns share.
 */
#include "manifest/manifest.hpp"

#include "support/debug_text.hpp"

#include <algorithm>
#include <array>
#include <utility>

namespace varnel::manifest {
namespace {

// Indexed by Priority's value, so the order must stay Could, Should, Must to match the enum's 0,
// 1, 2.
constexpr std::array<std::string_view, 3> priority_texts{"could", "should", "must"};

// A tail character is a letter from the first character's range, a digit, '_' or '-'; as a lower
// name "req-2_a" passes and "req-A" fails.
bool is_name_tail(char c, char first_lo, char first_hi) {
  return (c >= first_lo && c <= first_hi) || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

bool matches_name_pattern(std::string_view text, char first_lo, char first_hi) {
  // Empty text and a non-letter start fail, so "" and "2req" are rejected; one letter alone
  // passes.
  if (text.empty() || text.front() < first_lo || text.front() > first_hi) {
    return false;
  }
  return std::all_of(text.begin() + 1, text.end(),
                     [&](char c) { return is_name_tail(c, first_lo, first_hi); });
}

} // namespace

std::optional<Priority> parse_priority(std::string_view text) {
  for (std::size_t i = 0; i < priority_texts.size(); ++i) {
    if (priority_texts[i] == text) {
      return static_cast<Priority>(i);
    }
  }
  return std::nullopt;
}

std::string_view priority_as_str(Priority priority) {
  return priority_texts[static_cast<std::size_t>(priority)];
}

StageSet known_stage_set(const std::vector<StageDef> &custom_stages) {
  StageSet stages;
  for (const std::string_view name : builtin_stages) {
    stages.emplace(name);
  }
  for (const StageDef &stage : custom_stages) {
    // Set insertion collapses a custom stage named like a built-in one.
    stages.insert(stage.name);
  }
  return stages;
}

StageSet Manifest::known_stages() const { return known_stage_set(stages); }

std::vector<std::string> Manifest::stage_order() const {
  std::vector<std::string> order(std::begin(builtin_stages), std::end(builtin_stages));
  std::vector<std::string> custom;
  custom.reserve(stages.size());
  for (const StageDef &stage : stages) {
    custom.push_back(stage.name);
  }
  // Byte-wise sort: custom stages "review" and "audit" give doc, impl, unit, int, audit, review.
  std::sort(custom.begin(), custom.end());
  order.insert(order.end(), custom.begin(), custom.end());
  return order;
}

ManifestError ManifestError::of(std::string_view reason) {
  constexpr std::string_view prefix = "manifest_error: ";
  std::string message;
  message.reserve(prefix.size() + reason.size());
  message.append(prefix).append(reason);
  return ManifestError{std::move(message)};
}

std::string debug_form(const ManifestError &error) {
  return "ManifestError(" + support::quote_debug(error.message) + ")";
}

bool is_lower_name(std::string_view text) { return matches_name_pattern(text, 'a', 'z'); }

bool is_upper_name(std::string_view text) { return matches_name_pattern(text, 'A', 'Z'); }

} // namespace varnel::manifest
