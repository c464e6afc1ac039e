/*
 * Tests how findings are worded, ordered and sorted, and how evidence is ordered. The finding
 * helper builds a finding from its five sort keys and a message. The comparison tests check each
 * key's precedence and how absent values rank. The sort tests check sort_findings against expected
 * stable orders, with the message recording where each finding arrived.
 */
#include "trace/trace.hpp"

#include "trace/describe.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace varnel::trace {
namespace {

// Only the exact lowercase built-in stage names are put into words, so "Doc" falls through and is
// quoted by its name.
TEST(MissingStageMessage, NamesBuiltInStagesInWordsAndCustomStagesByName) {
  struct Case {
    std::string stage;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"doc", "Requirement is missing documentation evidence"},
      {"impl", "Requirement is missing implementation evidence"},
      {"unit", "Requirement is missing unit test evidence"},
      {"int", "Requirement is missing integration test evidence"},
      {"review", "Requirement is missing review evidence"},
      {"Doc", "Requirement is missing Doc evidence"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(missing_stage_message(c.stage), c.message) << c.stage;
  }
}

// Only these members are set, so severity and the other members keep their defaults in every
// finding the tests build.
Finding finding(std::string_view code, std::optional<std::string> requirement_id,
                std::optional<std::string> path, std::optional<std::uint64_t> line,
                std::optional<std::string> stage, std::string message = "") {
  Finding result;
  result.code = code;
  result.requirement_id = std::move(requirement_id);
  result.path = std::move(path);
  result.line = line;
  result.stage = std::move(stage);
  result.message = std::move(message);
  return result;
}

// In each case, every key after the deciding one points the opposite way. For example,
// "parse_error" sorts before "scan_error" even though its id, path, line and stage are all larger,
// which proves the key order is code, id, path, line, stage.
TEST(CompareTraceFindings, OrdersKeyByKeyWithAbsentFirst) {
  struct Case {
    const char *why;
    Finding smaller;
    Finding larger;
  };
  const std::vector<Case> cases = {
      {"code first", finding("parse_error", "REQ-Z", "z", 9, "unit"),
       finding("scan_error", "REQ-A", "a", 1, "doc")},
      {"id bytewise", finding("x", "REQ-10", "b", 1, "doc"), finding("x", "REQ-9", "a", 1, "doc")},
      {"absent id first", finding("x", std::nullopt, "z", 1, "z"), finding("x", "", "a", 1, "a")},
      {"path bytewise", finding("x", "R", "Src/b", 9, "z"), finding("x", "R", "src/a", 1, "a")},
      {"absent path first", finding("x", "R", std::nullopt, 9, "z"),
       finding("x", "R", "a", 1, "a")},
      {"line numeric", finding("x", "R", "a", 9, "z"), finding("x", "R", "a", 10, "a")},
      {"absent line first", finding("x", "R", "a", std::nullopt, "z"),
       finding("x", "R", "a", 0, "a")},
      {"stage bytewise", finding("x", "R", "a", 1, "int"), finding("x", "R", "a", 1, "unit")},
      {"absent stage first", finding("x", "R", "a", 1, std::nullopt),
       finding("x", "R", "a", 1, "")},
  };
  for (const Case &c : cases) {
    // Both directions are checked, so the comparison must also give the opposite sign when the
    // arguments are swapped.
    EXPECT_TRUE(compare_trace_findings(c.smaller, c.larger) < 0) << c.why;
    EXPECT_TRUE(compare_trace_findings(c.larger, c.smaller) > 0) << c.why;
  }
  // The message is no key.
  EXPECT_TRUE(compare_trace_findings(finding("x", "R", "a", 1, "s", "one"),
                                     finding("x", "R", "a", 1, "s", "two")) == 0);
}

TEST(SortFindings, KeepsTheOrderOfEqualFindings) {
  // Enough findings that a sort which is not stable would reorder some of them.
  std::vector<Finding> findings;
  std::vector<std::string> expected_a;
  std::vector<std::string> expected_b;
  // Every third index, 0, 3, …, 39, goes to path "a" (14 findings) and the other 26 go to "b".
  // Each message records its arrival index, so the expected result is the "a" messages in arrival
  // order followed by the "b" messages.
  for (int i = 0; i < 40; ++i) {
    std::string path = i % 3 == 0 ? "a" : "b";
    std::string message = path + std::to_string(i);
    (path == "a" ? expected_a : expected_b).push_back(message);
    findings.push_back(
        finding("scan_error", std::nullopt, path, std::nullopt, std::nullopt, message));
  }
  sort_findings(findings);
  std::vector<std::string> messages;
  for (const Finding &f : findings) {
    messages.push_back(f.message.str());
  }
  std::vector<std::string> expected = expected_a;
  expected.insert(expected.end(), expected_b.begin(), expected_b.end());
  EXPECT_EQ(messages, expected);
}

// All 720 orders of the six findings are tried.
TEST(SortFindings, PutsEveryArrivalOrderInPlace) {
  // Every order of six findings, two of them equal in every key, so each shape of permutation
  // (fixed points, swaps, long cycles) has to land each finding in its place.
  std::vector<Finding> sorted;
  for (const char *path : {"a", "b", "c", "d", "d"}) {
    sorted.push_back(finding("parse_error", std::nullopt, path, 1, std::nullopt, path));
  }
  // This finding sorts last because its code, the first key, is after "parse_error".
  sorted.push_back(finding("undeclared_id", "REQ-1", "a", 1, std::nullopt, "last"));
  // The two "d" findings now differ only in their message, which is not a key, so their order
  // after sorting shows whether arrival order was kept.
  sorted[4].message = "d second";
  std::vector<std::size_t> arrival = {0, 1, 2, 3, 4, 5};
  do {
    std::vector<Finding> findings;
    for (std::size_t position : arrival) {
      findings.push_back(sorted[position]);
    }
    // Equal findings keep their arrival order.
    std::vector<Finding> expected = sorted;
    const auto first_d = std::find(arrival.begin(), arrival.end(), 3);
    const auto second_d = std::find(arrival.begin(), arrival.end(), 4);
    // If the second "d" arrived before the first, a stable sort keeps it in front, so the expected
    // order swaps them.
    if (second_d < first_d) {
      std::swap(expected[3], expected[4]);
    }
    sort_findings(findings);
    EXPECT_EQ(findings, expected);
  } while (std::next_permutation(arrival.begin(), arrival.end()));
}

TEST(SortFindings, AgreesWithAStableSortOnListsOfManyRuns) {
  // Arrival shapes a scan and an evaluation produce: kinds appended one after another, each in
  // listing order, a listing of two ascending parts, and no order at all.
  struct Case {
    const char *why;
    // Keys become paths key+100, for example 0 becomes "100" and 96 becomes "196". All such paths
    // have three digits, so their bytewise order matches numeric order.
    std::vector<std::size_t>
        keys; // a finding's path is its key; equal keys must keep arrival order
  };
  std::vector<std::size_t> interleaved;
  std::vector<std::size_t> descending;
  std::vector<std::size_t> two_parts;
  for (std::size_t i = 0; i < 97; ++i) {
    // (i*37)%11 cycles through 0..10 in a scrambled order with many repeats. The descending list
    // has no two ascending neighbours. two_parts rises from 0 to 59 and then again from 5 to 41.
    interleaved.push_back((i * 37) % 11);
    descending.push_back(96 - i);
    two_parts.push_back(i < 60 ? i : i - 55);
  }
  const std::vector<Case> cases = {
      {"empty", {}},
      {"one", {4}},
      {"three runs", {5, 6, 7, 1, 2, 3, 0, 8}},
      {"odd number of runs with repeats", {2, 2, 1, 1, 3, 0, 0, 9, 9}},
      {"no order", interleaved},
      {"every finding its own run", descending},
      {"two ascending parts", two_parts},
  };
  for (const Case &c : cases) {
    std::vector<Finding> findings;
    for (std::size_t i = 0; i < c.keys.size(); ++i) {
      findings.push_back(finding("parse_error", std::nullopt, std::to_string(c.keys[i] + 100), 1,
                                 std::nullopt, std::to_string(i)));
    }
    std::vector<Finding> expected = findings;
    // std::stable_sort with the same comparison serves as the reference order for sort_findings.
    std::stable_sort(expected.begin(), expected.end(), [](const Finding &a, const Finding &b) {
      return compare_trace_findings(a, b) < 0;
    });
    sort_findings(findings);
    EXPECT_EQ(findings, expected) << c.why;
  }
}

TEST(Evidence, OrdersTagsBeforeSignoffsAndComparesBytewise) {
  struct Case {
    const char *why;
    Evidence smaller;
    Evidence larger;
  };
  const std::vector<Case> cases = {
      {"tag before sign-off", Evidence::tag("zzz", 99), Evidence::signoff("a")},
      {"path bytewise", Evidence::tag("Zeta.rs", 5), Evidence::tag("alpha.rs", 1)},
      {"line numeric", Evidence::tag("a.rs", 9), Evidence::tag("a.rs", 10)},
      {"path on the same line", Evidence::tag("A.rs", 4), Evidence::tag("a.rs", 4)},
      {"bytes above ASCII after ASCII", Evidence::tag("z.rs", 1), Evidence::tag("\xc3\xa9.rs", 1)},
      {"url bytewise", Evidence::signoff("https://B"), Evidence::signoff("https://a")},
  };
  for (const Case &c : cases) {
    EXPECT_TRUE(c.smaller < c.larger) << c.why;
    EXPECT_FALSE(c.larger < c.smaller) << c.why;
    // Distinct evidence must also compare unequal, not only ordered.
    EXPECT_FALSE(c.smaller == c.larger) << c.why;
  }
  EXPECT_TRUE(Evidence::tag("a.rs", 3) == Evidence::tag("a.rs", 3));
  // A url equal to a path is still a different kind of evidence.
  EXPECT_FALSE(Evidence::tag("a", 0) == Evidence::signoff("a"));
}

} // namespace
} // namespace varnel::trace
