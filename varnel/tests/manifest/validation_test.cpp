#include "manifest/validation.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

namespace varnel::manifest {
namespace {

// The declared types in name order, as the loader hands them on.
std::vector<TypeDef> declared_types(const std::vector<std::string> &names) {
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
      ASSERT_FALSE(result.ok()) << c.type;
      EXPECT_EQ(result.error().message,
                fmt::format("manifest_error: unknown type '{}' in requirements[R-1]", c.type));
    }
  }
}

TEST(ValidateRequirementType, ManyTypesAndRequirementsStayFast) {
  // Each requirement looks its type up among all declared ones, so a scan of the whole list per
  // requirement would take minutes here.
  std::vector<std::string> names;
  for (int i = 0; i < 50000; ++i) {
    names.push_back(fmt::format("T{:05}", i));
  }
  const auto types = declared_types(names);
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 50000; ++i) {
    ASSERT_TRUE(validate_requirement_type("T49999", types, "R").ok());
    ASSERT_FALSE(validate_requirement_type("U", types, "R").ok());
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

} // namespace
} // namespace varnel::manifest
