#include "support/process.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>

#include <sys/time.h>

#include "support/temp_dir.hpp"

namespace varnel::support {
namespace {

ProcessOutput run_ok(const ProcessSpec &spec) {
  Result<ProcessOutput, std::string> output = run_process(spec);
  EXPECT_TRUE(output.ok()) << (output.ok() ? "" : output.error());
  return output.ok() ? std::move(output).value() : ProcessOutput{};
}

TEST(Process, CapturesBothStreamsAndTheExitCode) {
  const ProcessOutput output =
      run_ok({"sh", {"-c", "printf out; printf err >&2; exit 3"}, std::nullopt});
  EXPECT_EQ(output.stdout_text, "out");
  EXPECT_EQ(output.stderr_text, "err");
  EXPECT_EQ(output.status.kind, ExitStatus::Kind::Exited);
  EXPECT_EQ(output.status.code, 3);
  EXPECT_FALSE(output.status.success());
}

TEST(Process, PassesArgumentsOneByOneWithoutAShell) {
  const ProcessOutput output =
      run_ok({"printf", {"[%s]", "a b", "'q'", "$HOME", "*", ""}, std::nullopt});
  EXPECT_EQ(output.stdout_text, "[a b]['q'][$HOME][*][]");
  EXPECT_TRUE(output.status.success());
}

TEST(Process, RunsInTheWorkingDirectoryWithAnEmptyStandardInput) {
  const varnel::testing::TempDir dir;
  const ProcessOutput in_dir = run_ok({"pwd", {"-P"}, dir.path()});
  EXPECT_EQ(in_dir.stdout_text, std::filesystem::canonical(dir.path()).string() + "\n");
  // cat would wait forever on an inherited terminal; an empty input ends it at once.
  const ProcessOutput cat = run_ok({"cat", {}, std::nullopt});
  EXPECT_EQ(cat.stdout_text, "");
  EXPECT_TRUE(cat.status.success());
}

TEST(Process, LargeOutputOnBothStreamsDoesNotDeadlock) {
  // Each stream far exceeds a pipe's buffer, written alternately, so reading one stream to its end
  // before the other would block forever.
  const ProcessOutput output =
      run_ok({"sh",
              {"-c", "i=0; while [ $i -lt 200 ]; do head -c 8192 /dev/zero; head -c 8192 "
                     "/dev/zero >&2; i=$((i+1)); done"},
              std::nullopt});
  EXPECT_EQ(output.stdout_text.size(), 200u * 8192u);
  EXPECT_EQ(output.stderr_text.size(), 200u * 8192u);
  EXPECT_TRUE(output.status.success());
}

TEST(Process, SignalsToTheCallerDoNotCutTheRunShort) {
  // A timer firing every millisecond, with a handler that does not restart system calls, breaks
  // every wait of the runner with EINTR many times over.
  struct sigaction on_alarm {};
  on_alarm.sa_handler = [](int) {};
  struct sigaction previous {};
  ASSERT_EQ(::sigaction(SIGALRM, &on_alarm, &previous), 0);
  const itimerval every_millisecond{{0, 1000}, {0, 1000}};
  ASSERT_EQ(::setitimer(ITIMER_REAL, &every_millisecond, nullptr), 0);
  const Result<ProcessOutput, std::string> output =
      run_process({"sh",
                   {"-c", "sleep 0.2; head -c 300000 /dev/zero; sleep 0.1; printf done >&2"},
                   std::nullopt});
  const itimerval stop{};
  ::setitimer(ITIMER_REAL, &stop, nullptr);
  ::sigaction(SIGALRM, &previous, nullptr);
  ASSERT_TRUE(output.ok()) << output.error();
  EXPECT_EQ(output->stdout_text, std::string(300000, '\0'));
  EXPECT_EQ(output->stderr_text, "done");
  EXPECT_TRUE(output->status.success());
}

TEST(Process, TheChildHoldsNoCopyOfThePipes) {
  // A background grandchild that keeps only what it inherits beyond its standard streams must not
  // keep the run waiting: the pipes reach the child as its standard output and error alone. Had
  // the run waited for the grandchild, the grandchild would have ended and left its mark.
  const varnel::testing::TempDir dir;
  const std::string mark = (dir.path() / "ended").string();
  const std::string grandchild = "trap 'kill $!; exit' TERM; sleep 30 & wait; : > \"$0\"";
  const ProcessOutput output =
      run_ok({"sh",
              {"-c", "sh -c \"$1\" \"$0\" </dev/null >/dev/null 2>&1 & echo $!", mark, grandchild},
              std::nullopt});
  EXPECT_TRUE(output.status.success());
  EXPECT_FALSE(std::filesystem::exists(mark));
  const pid_t grandchild_id = std::stoi(output.stdout_text);
  ASSERT_GT(grandchild_id, 0);
  ::kill(grandchild_id, SIGTERM);
}

TEST(Process, ReportsASignalSeparatelyFromAnExitCode) {
  const ProcessOutput output = run_ok({"sh", {"-c", "kill -KILL $$"}, std::nullopt});
  EXPECT_EQ(output.status.kind, ExitStatus::Kind::Signaled);
  EXPECT_EQ(output.status.code, SIGKILL);
  EXPECT_FALSE(output.status.success());
}

TEST(Process, UnknownExitStatusIsAnErrorNotASuccess) {
  // With SIGCHLD ignored (a disposition a parent can hand down through exec) the system reaps the
  // child itself and its status is lost; a failing child must not pass for a successful one.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction previous {};
  ASSERT_EQ(::sigaction(SIGCHLD, &ignore, &previous), 0);
  const Result<ProcessOutput, std::string> output = run_process({"false", {}, std::nullopt});
  ::sigaction(SIGCHLD, &previous, nullptr);
  ASSERT_FALSE(output.ok());
  EXPECT_EQ(output.error(), "failed to wait for false: No child processes (os error 10)");
}

TEST(Process, StartFailuresAreErrorsNotExitStatuses) {
  const varnel::testing::TempDir dir;
  const std::string not_executable = dir.write("script", "#!/bin/sh\n").string();
  struct Case {
    ProcessSpec spec;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"varnel-no-such-program", {}, std::nullopt},
       "failed to start varnel-no-such-program: No such file or directory (os error 2)"},
      {{"true", {}, dir.path() / "missing"},
       "failed to start true: No such file or directory (os error 2)"},
      {{not_executable, {}, std::nullopt},
       "failed to start " + not_executable + ": Permission denied (os error 13)"},
      {{"echo", {std::string("a\0b", 3)}, std::nullopt},
       "failed to start echo: Invalid argument (os error 22)"},
  };
  for (const Case &c : cases) {
    const Result<ProcessOutput, std::string> output = run_process(c.spec);
    ASSERT_FALSE(output.ok()) << c.spec.program;
    EXPECT_EQ(output.error(), c.message);
  }
}

} // namespace
} // namespace varnel::support
