/*
 * Runs benchmarked programs from a launcher process forked early, so that each child's measured
 * peak memory leaves out the benchmark's own heap. `Launcher` forks the launcher, which loops in
 * `serve`: each `ChildSpec` arrives over one pipe as length-prefixed texts and raw integers, and
 * `run_directly` forks, limits and times the child. The resulting `ChildRun` goes back over the
 * other pipe as raw bytes, and both ends are the same program, so its layout matches on each side.
 * A request whose program is empty ends the loop, which is how the destructor shuts the launcher
 * down.
 */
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

namespace {

// Moves all `size` bytes through `step` (a read or a write), going on after interruptions and
// short transfers; false on an error or an early end.
template <typename Byte, typename Step>
bool transfer_all(Step step, Byte *bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t done = step(bytes, size);
    // A signal interrupted the call before it moved anything, so the same range is tried again.
    if (done < 0 && errno == EINTR) {
      continue;
    }
    // Zero also counts as failure: for a read it means the writer closed the pipe before `size`
    // bytes came.
    if (done <= 0) {
      return false;
    }
    bytes += done;
    size -= static_cast<std::size_t>(done);
  }
  return true;
}

bool write_all(int fd, const void *data, std::size_t size) {
  return transfer_all(
      [fd](const char *bytes, std::size_t left) { return ::write(fd, bytes, left); },
      static_cast<const char *>(data), size);
}

bool read_all(int fd, void *data, std::size_t size) {
  return transfer_all([fd](char *bytes, std::size_t left) { return ::read(fd, bytes, left); },
                      static_cast<char *>(data), size);
}

bool write_text(int fd, const std::string &text) {
  // Each text goes as an eight-byte length followed by its bytes; an empty text is the length
  // alone, which `read_text` reads back as empty because `read_all` of zero bytes succeeds at
  // once.
  const std::uint64_t size = text.size();
  return write_all(fd, &size, sizeof size) && write_all(fd, text.data(), text.size());
}

bool read_text(int fd, std::string &text) {
  std::uint64_t size = 0;
  if (!read_all(fd, &size, sizeof size)) {
    return false;
  }
  text.resize(size);
  return read_all(fd, text.data(), text.size());
}

// Requests travel as the program, the stdout path, the memory limit and the arguments; an empty
// program ends the launcher.
bool send_spec(int fd, const ChildSpec &spec) {
  const std::uint64_t count = spec.args.size();
  bool ok = write_text(fd, spec.program) && write_text(fd, spec.stdout_file.string()) &&
            write_all(fd, &spec.memory_limit_mb, sizeof spec.memory_limit_mb) &&
            write_all(fd, &count, sizeof count);
  for (const std::string &arg : spec.args) {
    ok = ok && write_text(fd, arg);
  }
  return ok;
}

bool receive_spec(int fd, ChildSpec &spec) {
  std::string stdout_file;
  std::uint64_t count = 0;
  // An empty program is the destructor's end signal, so it returns false just as a broken pipe
  // does, and `serve` stops.
  if (!read_text(fd, spec.program) || spec.program.empty() || !read_text(fd, stdout_file) ||
      !read_all(fd, &spec.memory_limit_mb, sizeof spec.memory_limit_mb) ||
      !read_all(fd, &count, sizeof count)) {
    return false;
  }
  spec.stdout_file = stdout_file;
  spec.args.assign(count, std::string());
  for (std::string &arg : spec.args) {
    if (!read_text(fd, arg)) {
      return false;
    }
  }
  return true;
}

ChildRun run_directly(const ChildSpec &spec) {
  // Everything the child needs is prepared before fork, which keeps the child to
  // async-signal-safe calls.
  std::vector<std::string> argv_texts{spec.program};
  argv_texts.insert(argv_texts.end(), spec.args.begin(), spec.args.end());
  std::vector<char *> argv;
  for (std::string &text : argv_texts) {
    argv.push_back(text.data());
  }
  argv.push_back(nullptr);
  ChildRun run;
  // Both descriptors close on exec, but `dup2` gives the copies at 1 and 2 no such flag, so only
  // those reach the program.
  const int out = ::open(spec.stdout_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (out < 0 || null < 0) {
    return run;
  }
  // Converts MiB to bytes: a limit of 512 becomes 536870912, used for both the soft and the hard
  // cap.
  const rlimit limit{spec.memory_limit_mb << 20, spec.memory_limit_mb << 20};
  // A sanitizer build's tool maps terabytes of shadow memory, which any address-space limit
  // refuses; such runs measure correctness, not memory, so they go without one.
  bool limit_memory = true;
#if defined(__SANITIZE_ADDRESS__)
  limit_memory = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  limit_memory = false;
#endif
#endif

  // The clock starts before fork, so `seconds` includes the fork and the exec as well as the
  // program's own run.
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  // Only in the child; if `execv` fails, the exit status 127 makes `succeeded` false.
  if (pid == 0) {
    ::dup2(out, STDOUT_FILENO);
    ::dup2(null, STDERR_FILENO);
    if (limit_memory) {
      ::setrlimit(RLIMIT_AS, &limit);
    }
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(out);
  ::close(null);
  if (pid < 0) {
    return run;
  }
  int status = 0;
  rusage usage{};
  pid_t waited = -1;
  do {
    // `wait4` returns the resource use of this one child, whose `ru_maxrss` gives `peak_mb`: 51200
    // KiB becomes 50.0.
    waited = ::wait4(pid, &status, 0, &usage);
  } while (waited < 0 && errno == EINTR);
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Linux reports the peak resident set in KiB.
  run.peak_mb = static_cast<double>(usage.ru_maxrss) / 1024.0;
  struct stat info {};
  if (::stat(spec.stdout_file.c_str(), &info) == 0) {
    run.stdout_bytes = static_cast<std::uint64_t>(info.st_size);
  }
  // Requires that the wait reaped this child and that it exited normally with status 0; death by a
  // signal or a nonzero status leaves it false.
  run.succeeded = waited == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return run;
}

[[noreturn]] void serve(int requests, int replies) {
  ChildSpec spec;
  while (receive_spec(requests, spec)) {
    const ChildRun run = run_directly(spec);
    // The struct goes as raw bytes, which `Launcher::run` reads back whole.
    if (!write_all(replies, &run, sizeof run)) {
      break;
    }
  }
  ::_exit(0);
}

} // namespace

Launcher::Launcher() {
  int to_launcher[2];
  int from_launcher[2];
  // Both pipes close on exec, so the programs the launcher starts inherit none of its pipe ends.
  if (::pipe2(to_launcher, O_CLOEXEC) != 0 || ::pipe2(from_launcher, O_CLOEXEC) != 0) {
    throw std::runtime_error("cannot create the launcher's pipes");
  }
  pid_ = ::fork();
  // The launcher keeps only the read end of requests and the write end of replies; `serve` never
  // returns.
  if (pid_ == 0) {
    ::close(to_launcher[1]);
    ::close(from_launcher[0]);
    serve(to_launcher[0], from_launcher[1]);
  }
  ::close(to_launcher[0]);
  ::close(from_launcher[1]);
  requests_ = to_launcher[1];
  replies_ = from_launcher[0];
  if (pid_ < 0) {
    throw std::runtime_error("cannot fork the launcher");
  }
}

Launcher::~Launcher() {
  // The empty program makes `receive_spec` fail in the launcher, so `serve` exits and the
  // `waitpid` below can reap it.
  write_text(requests_, std::string());
  ::close(requests_);
  ::close(replies_);
  int status = 0;
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
}

ChildRun Launcher::run(const ChildSpec &spec) const {
  ChildRun run;
  // Each call sends one request and then blocks until its reply arrives.
  if (!send_spec(requests_, spec) || !read_all(replies_, &run, sizeof run)) {
    throw std::runtime_error("the launcher does not answer");
  }
  return run;
}

} // namespace varnel::bench
