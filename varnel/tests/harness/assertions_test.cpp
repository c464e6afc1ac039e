/*
 * Checks the harness assertion helpers. Each failing check throws CheckFailure, which carries the
 * message and the caller's file, line and column. failure_message runs a step and turns that
 * exception into its message. Values are printed through DebugForm, which this file specializes
 * for Temperature. The expected texts fix the exact format: the headline, the "left:"/"right:"
 * lines, and how texts, chars, paths, optionals and lists are quoted and escaped.
 */
#include "harness/assertions.hpp"
#include "harness/failure.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

// A local type with no built-in debug form, used to show that a DebugForm specialization is picked
// up.
struct Temperature {
  int degrees;
};

} // namespace

// Declared at global scope with its qualified name, which is why the anonymous namespace is closed
// around it.
template <> struct varnel::harness::DebugForm<Temperature> {
  static std::string format(const Temperature &value) {
    return "Temperature(" + std::to_string(value.degrees) + ")";
  }
};

namespace {

namespace harness = varnel::harness;
using harness::detail::CheckFailure;

// assert_eq compares with ==. This operator sits in Temperature's own namespace, so
// argument-dependent lookup finds it.
bool operator==(Temperature a, Temperature b) { return a.degrees == b.degrees; }

// Runs `step` and returns the message it failed with, or nullopt when it passed.
std::optional<std::string> failure_message(const std::function<void()> &step) {
  try {
    step();
  } catch (const CheckFailure &failure) {
    return failure.message;
  }
  return std::nullopt;
}

// The error text holds quotes so the expect and unwrap cases show how error values are escaped.
varnel::Result<int, std::string> error_result() { return varnel::Err{std::string("no \"x\"")}; }

struct FailureCase {
  std::string label;
  std::function<void()> step;
  std::string expected;
};

TEST(Assertions, FailuresCarryTheirFullMessage) {
  const std::vector<FailureCase> cases = {
      {"numbers", [] { harness::assert_eq(2 + 2, 5); },
       "assertion `left == right` failed\n  left: 4\n right: 5"},
      {"custom message", [] { harness::assert_eq(true, false, "flags differ"); },
       "assertion `left == right` failed: flags differ\n  left: true\n right: false"},
      {"texts are quoted and escaped",
       [] { harness::assert_eq(std::string("say \"hi\"\n\t\\"), std::string_view("é\x1b\xff")); },
       "assertion `left == right` failed\n  left: \"say \\\"hi\\\"\\n\\t\\\\\"\n right: "
       "\"é\\u{1b}\\xFF\""},
      {"lists of texts",
       [] {
         harness::assert_eq(std::vector<std::string>{"REQ-A"},
                            std::vector<std::string>{"REQ-B", "REQ-C"});
       },
       "assertion `left == right` failed\n  left: [\"REQ-A\"]\n right: [\"REQ-B\", \"REQ-C\"]"},
      {"empty list and unsigned count",
       [] { harness::assert_eq(std::vector<int>{}.size(), std::size_t{1}); },
       "assertion `left == right` failed\n  left: 0\n right: 1"},
      {"paths",
       [] {
         harness::assert_eq(std::filesystem::path("example/a \"b\""),
                            std::filesystem::path("example/c"));
       },
       "assertion `left == right` failed\n  left: \"example/a \\\"b\\\"\"\n right: \"example/c\""},
      {"optional", [] { harness::assert_eq(std::optional<int>{}, std::optional<int>{3}); },
       "assertion `left == right` failed\n  left: nullopt\n right: 3"},
      {"own debug form", [] { harness::assert_eq(Temperature{20}, Temperature{-4}); },
       "assertion `left == right` failed\n  left: Temperature(20)\n right: Temperature(-4)"},
      {"chars", [] { harness::assert_eq('a', '\''); },
       "assertion `left == right` failed\n  left: 'a'\n right: '\\''"},
      {"condition with message", [] { harness::assert_that(false, "expected exit zero"); },
       "expected exit zero"},
      {"condition without message", [] { VARNEL_ASSERT(1 + 1 == 3); },
       "assertion failed: 1 + 1 == 3"},
      {"expectation", [] { harness::expect(error_result(), "manifest loads"); },
       "manifest loads: \"no \\\"x\\\"\""},
      {"unwrap", [] { harness::unwrap(error_result()); },
       "called `unwrap()` on an error result: \"no \\\"x\\\"\""},
      {"fail", [] { harness::fail("plain"); }, "plain"},
  };
  for (const FailureCase &c : cases) {
    EXPECT_EQ(failure_message(c.step), c.expected) << c.label;
  }
}

TEST(Assertions, PassingStepsReturnNormally) {
  const std::vector<std::function<void()>> steps = {
      [] { harness::assert_eq(std::string("a"), std::string_view("a")); },
      [] { harness::assert_eq(std::vector<std::string>{"x"}, std::vector<std::string>{"x"}); },
      [] { harness::assert_that(true, "unused"); },
      [] { VARNEL_ASSERT(2 > 1); },
  };
  for (const auto &step : steps) {
    EXPECT_EQ(failure_message(step), std::nullopt);
  }
  // On success, unwrap and expect return the held value instead of throwing.
  EXPECT_EQ(harness::unwrap(varnel::Result<int, std::string>(7)), 7);
  EXPECT_EQ(harness::expect(varnel::Result<std::string, int>(std::string("v")), "loads"), "v");
}

// expected_line is set one line above the call, so __LINE__ + 1 is the call's own line; putting
// any line between them breaks the test. The column is only required to be positive.
TEST(Assertions, FailureNamesTheCallersPosition) {
  int expected_line = 0;
  try {
    expected_line = __LINE__ + 1;
    harness::assert_eq(1, 2);
  } catch (const CheckFailure &failure) {
    EXPECT_EQ(failure.file, __FILE__);
    EXPECT_EQ(failure.line, static_cast<std::uint32_t>(expected_line));
    EXPECT_GT(failure.column, 0u);
    return;
  }
  FAIL() << "the assertion did not fail";
}

// A handler for std::exception inside a check must not catch CheckFailure. If the inner handler
// runs, FAIL reports it; otherwise the outer handler catches the failure, as a test runner would.
TEST(Assertions, FailureIsNotCaughtAsStandardException) {
  bool caught_by_runner_type = false;
  try {
    try {
      harness::fail("ends the check");
    } catch (const std::exception &) {
      FAIL() << "a check's own handler swallowed the failure";
    }
  } catch (const CheckFailure &) {
    caught_by_runner_type = true;
  }
  EXPECT_TRUE(caught_by_runner_type);
}

} // namespace
