/*
 * Checks that VARNEL_TRY_ASSIGN binds a value or returns the error from the enclosing function at
 * once, and that Err keeps errors distinct when value and error share a type.
 */
#include "support/result.hpp"

#include <gtest/gtest.h>

#include <string>

namespace varnel {
namespace {

Result<int, std::string> parse_digit(char c) {
  if (c < '0' || c > '9') {
    return Err{std::string("not a digit: ") + c};
  }
  return c - '0';
}

Result<int, std::string> sum_digits(char a, char b) {
  // On 'x','y' this returns at once, so the error names x and never y.
  VARNEL_TRY_ASSIGN(int x, parse_digit(a));
  VARNEL_TRY_ASSIGN(int y, parse_digit(b));
  return x + y;
}

TEST(Result, TryPassesValuesAndStopsAtFirstError) {
  EXPECT_EQ(sum_digits('3', '4').value(), 7);
  EXPECT_EQ(sum_digits('x', 'y').error(), "not a digit: x");
  EXPECT_EQ(sum_digits('1', 'y').error(), "not a digit: y");
}

TEST(Result, SameValueAndErrorTypeStayDistinct) {
  Result<std::string, std::string> ok = std::string("value");
  Result<std::string, std::string> bad = Err{std::string("error")};
  EXPECT_TRUE(ok.ok());
  EXPECT_FALSE(bad.ok());
  EXPECT_EQ(bad.error(), "error");
}

} // namespace
} // namespace varnel
