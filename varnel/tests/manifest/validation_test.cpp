/*
 * Tests manifest validation. A requirement's type is accepted only when it matches a declared name
 * exactly. A repeated requirement id is reported ahead of the repeated record's own faults.
 * Validated requirements come back with a set of their ids that views the returned requirements'
 * own strings. Each test builds small inputs through helpers and checks either the returned value
 * or the exact error text.
 */
#include "manifest/validation.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

namespace varnel::manifest {
namespace {

// The declared types in name order, as the loader hands them on.
std::vector<TypeDef> declared_types(const std::vector<std::string> &names) {
  // Each type gets only a name, with the second member left empty, so the name alone decides every
  // lookup below.
  std::vector<TypeDef> types;
  for (const std::string &name : names) {
    types.push_back({name, std::nullopt});
  }
  return types;
}

TEST(ValidateRequirementType, FindsEveryDeclaredTypeAndNoOther) {
  const auto types = declared_types({"B", "BUG", "FEATURE", "Q-1", "Q_1", "ZED"});
  struct Case {
    std::string type;
    bool known;
  };
  // The unknown names sit just before, between and after the declared ones in sort order: "A"
  // before "B", "BU" between "B" and "BUG", "Q-0" before "Q-1", "ZZ" after "ZED". A lookup that
  // settled on a neighbour instead of an exact match would fail here.
  const std::vector<Case> cases = {
      {"B", true},   {"BUG", true},   {"FEATURE", true}, {"Q-1", true},   {"Q_1", true},
      {"ZED", true}, {"A", false},    {"BU", false},     {"BUGS", false}, {"Q-0", false},
      {"Q0", false}, {"ZEDS", false}, {"ZZ", false},
  };
  for (const Case &c : cases) {
    const auto result = validate_requirement_type(c.type, types, "R-1");
    if (c.known) {
      EXPECT_TRUE(result.ok()) << c.type << ": " << result.error().message;
    } else {
      // ASSERT rather than EXPECT, so error() is only read on a result that really failed.
      ASSERT_FALSE(result.ok()) << c.type;
      EXPECT_EQ(result.error().message,
                fmt::format("manifest_error: unknown type '{}' in requirements[R-1]", c.type));
    }
  }
}

// Only the id and the optional priority are set; every other member keeps its default, including
// the unset required stages.
RawRequirement raw_requirement(std::string id, std::optional<std::string> priority = std::nullopt) {
  RawRequirement raw;
  raw.id = std::move(id);
  raw.priority = std::move(priority);
  return raw;
}

TEST(ValidateRequirements, ReportsARepeatedIdBeforeTheRecordsOwnFaults) {
  const StageSet known = known_stage_set({});
  const std::vector<std::string> policy = {"doc"};
  struct Case {
    std::vector<RawRequirement> raws;
    std::string error;
  };
  // The bad priority is second in the first case and first in the second. The duplicate is
  // reported over the later record's fault, but a fault in a record reached before the duplicate
  // still comes first.
  const std::vector<Case> cases = {
      {{raw_requirement("R-1"), raw_requirement("R-1", "never")},
       "manifest_error: duplicate requirement id 'R-1'"},
      {{raw_requirement("R-1", "never"), raw_requirement("R-1")},
       "manifest_error: invalid priority 'never' in requirements[R-1] (expected must, should, or "
       "could)"},
  };
  for (const Case &c : cases) {
    // The policy list supplies the required stages of records that name none, as the next test
    // shows.
    const auto result = validate_requirements(c.raws, policy, {}, known);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().message, c.error);
  }
}

TEST(ValidateRequirements, DeclaresTheIdsOfTheRequirementsItReturns) {
  RawRequirement staged = raw_requirement("R-2", "could");
  staged.required_stages = std::vector<std::string>{"impl"};
  // R-1 names no stages, so it takes the policy's "doc"; R-2 names "impl" and keeps it.
  auto result =
      validate_requirements({raw_requirement("R-1"), staged}, {"doc"}, {}, known_stage_set({}));
  ASSERT_TRUE(result.ok()) << result.error().message;
  // Moving the value hands over the requirements' storage, so ids viewing their strings stay
  // valid, which the loop below checks.
  const DeclaredRequirements declared = std::move(result).value();
  ASSERT_EQ(declared.requirements.size(), 2u);
  EXPECT_EQ(declared.requirements[0].required_stages, std::vector<std::string>{"doc"});
  EXPECT_EQ(declared.requirements[1].required_stages, std::vector<std::string>{"impl"});
  EXPECT_EQ(declared.requirements[1].priority, Priority::Could);
  EXPECT_EQ(declared.ids, (DeclaredIds{"R-1", "R-2"}));
  for (const Requirement &requirement : declared.requirements) {
    // The set points into the requirements it came with, not into a copy.
    EXPECT_EQ(declared.ids.find(requirement.id)->data(), requirement.id.data());
  }
}

} // namespace
} // namespace varnel::manifest
