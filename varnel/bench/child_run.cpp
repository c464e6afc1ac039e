#include "child_run.hpp"

#include <cerrno>
#include <chrono>
#include <stdexcept>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace varnel::bench {

ChildRun run_child(const std::string &program, const std::vector<std::string> &args,
                   const std::filesystem::path &stdout_file, std::uint64_t memory_limit_mb) {
  // Everything the child needs is prepared before fork, which keeps the child to async-signal-safe
  // calls.
  std::vector<std::string> argv_texts;
  argv_texts.push_back(program);
  argv_texts.insert(argv_texts.end(), args.begin(), args.end());
  std::vector<char *> argv;
  for (std::string &text : argv_texts) {
    argv.push_back(text.data());
  }
  argv.push_back(nullptr);
  const int out = ::open(stdout_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (out < 0 || null < 0) {
    throw std::runtime_error("cannot open the output files of a child run");
  }
  const rlimit limit{memory_limit_mb << 20, memory_limit_mb << 20};

  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out, STDOUT_FILENO);
    ::dup2(null, STDERR_FILENO);
    ::setrlimit(RLIMIT_AS, &limit);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(out);
  ::close(null);
  if (pid < 0) {
    throw std::runtime_error("cannot start " + program);
  }
  int status = 0;
  rusage usage{};
  pid_t waited = -1;
  do {
    waited = ::wait4(pid, &status, 0, &usage);
  } while (waited < 0 && errno == EINTR);
  const auto stop = std::chrono::steady_clock::now();

  ChildRun run;
  run.seconds = std::chrono::duration<double>(stop - start).count();
  // Linux reports the peak resident set in KiB.
  run.peak_mb = static_cast<double>(usage.ru_maxrss) / 1024.0;
  struct stat info {};
  if (::stat(stdout_file.c_str(), &info) == 0) {
    run.stdout_bytes = static_cast<std::uint64_t>(info.st_size);
  }
  run.succeeded = waited == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return run;
}

} // namespace varnel::bench
