// A table of small checks with known outcomes, run as a child process by runner_test.cpp.

#include "harness/assertions.hpp"
#include "harness/capture.hpp"
#include "harness/runner.hpp"
#include "support/invariant.hpp"

#include <pthread.h>

#include <array>
#include <stdexcept>
#include <string>

namespace {

using varnel::harness::CheckDescriptor;
using varnel::harness::Ignored;
using varnel::harness::ShouldFail;

// runner_test finds this assertion's line by searching for its marker comment, and expects the
// written line before the panic text, with left 4 and right 5.
void fails_on_assertion() {
  varnel::harness::write_output("checking the sum\n");
  varnel::harness::assert_eq(2 + 2, 5); // marker: fails_on_assertion
}

void fails_on_invariant() { varnel::invariant_failed("declared id"); }

// Throws an int rather than a std::exception, so the runner can only print its generic message for
// such a throw.
void fails_on_unknown_exception() { throw 7; }

void ignored_by_default() {}

void passes_quietly() {}

void passes_with_output() { varnel::harness::write_output("hello from a passing check\n"); }

// The OS thread name is read into a 16-byte buffer, and the expected name is the check name cut to
// 15 characters, the Linux limit that leaves room for the terminating null.
void reports_its_own_thread() {
  varnel::harness::assert_eq(varnel::harness::current_check_name(),
                             std::string_view("reports_its_own_thread"));
  std::array<char, 16> name{};
  pthread_getname_np(pthread_self(), name.data(), name.size());
  varnel::harness::assert_eq(std::string(name.data()), std::string("reports_its_own"));
}

void should_fail_and_does() { throw std::runtime_error("as planned"); }

void should_fail_but_returns() { varnel::harness::write_output("returned normally\n"); }

// Entries without flags run normally; the ShouldFail::Yes entries pass only by throwing, and the
// Ignored::Yes entry carries the reason printed after "ignored,".
constexpr CheckDescriptor checks[] = {
    {"should_fail_and_does", __FILE__, 43, 6, &should_fail_and_does, Ignored::No, ShouldFail::Yes},
    {"should_fail_but_returns", __FILE__, 45, 6, &should_fail_but_returns, Ignored::No,
     ShouldFail::Yes},
    // Deliberately out of order: the runner sorts by name.
    {"fails_on_assertion", __FILE__, 20, 6, &fails_on_assertion},
    {"fails_on_invariant", __FILE__, 25, 6, &fails_on_invariant},
    {"fails_on_unknown_exception", __FILE__, 27, 6, &fails_on_unknown_exception},
    {"ignored_by_default", __FILE__, 29, 6, &ignored_by_default, Ignored::Yes, ShouldFail::No,
     "needs a slow fixture"},
    {"passes_quietly", __FILE__, 31, 6, &passes_quietly},
    {"passes_with_output", __FILE__, 33, 6, &passes_with_output},
    {"reports_its_own_thread", __FILE__, 35, 6, &reports_its_own_thread},
};

} // namespace

int main(int argc, char **argv) { varnel::harness::run_main(checks, argc, argv); }
