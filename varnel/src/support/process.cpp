#include "support/process.hpp"

#include <array>
#include <cerrno>
#include <cstddef>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>

#include "support/os_error.hpp"

extern char **environ;

namespace varnel::support {

namespace {

// Owns one end of a pipe; closing it early is how the reader learns a stream is done.
class Pipe {
public:
  Pipe() = default;
  Pipe(const Pipe &) = delete;
  Pipe &operator=(const Pipe &) = delete;
  ~Pipe() {
    close_read();
    close_write();
  }

  // Opens both ends close-on-exec, so that children started concurrently by other threads do not
  // inherit them and keep them open past this child's end.
  int open() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
      return errno;
    }
    read_end = fds[0];
    write_end = fds[1];
    return 0;
  }
  void close_read() { close_fd(read_end); }
  void close_write() { close_fd(write_end); }

  int read_end = -1;
  int write_end = -1;

private:
  static void close_fd(int &fd) {
    if (fd >= 0) {
      ::close(fd);
      fd = -1;
    }
  }
};

class SpawnActions {
public:
  SpawnActions() { ::posix_spawn_file_actions_init(&actions); }
  SpawnActions(const SpawnActions &) = delete;
  SpawnActions &operator=(const SpawnActions &) = delete;
  ~SpawnActions() { ::posix_spawn_file_actions_destroy(&actions); }
  posix_spawn_file_actions_t actions;
};

std::string start_error(const ProcessSpec &spec, int error_number) {
  return fmt::format("failed to start {}: {}", spec.program, os_error_text(error_number));
}

// Drains both pipes together: reading one to its end before the other could leave the child
// blocked on a full second pipe.
int drain(Pipe &out, Pipe &err, ProcessOutput &output) {
  std::array<char, 65536> chunk;
  std::array<pollfd, 2> fds{pollfd{out.read_end, POLLIN, 0}, pollfd{err.read_end, POLLIN, 0}};
  std::array<std::string *, 2> sinks{&output.stdout_text, &output.stderr_text};
  std::array<Pipe *, 2> pipes{&out, &err};
  std::size_t open_count = 2;
  while (open_count > 0) {
    if (::poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) {
        continue;
      }
      return errno;
    }
    for (std::size_t i = 0; i < fds.size(); ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) {
        continue;
      }
      const ssize_t got = ::read(fds[i].fd, chunk.data(), chunk.size());
      if (got < 0 && (errno == EINTR || errno == EAGAIN)) {
        continue;
      }
      if (got <= 0) {
        pipes[i]->close_read();
        fds[i].fd = -1;
        --open_count;
        continue;
      }
      sinks[i]->append(chunk.data(), static_cast<std::size_t>(got));
    }
  }
  return 0;
}

// Returns the child's exit status or the errno of a failed wait.
Result<ExitStatus, int> wait_for(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    // With SIGCHLD ignored the system reaps the child itself and its status is lost; guessing
    // would report a failed child as a successful one.
    if (errno != EINTR) {
      return Err{errno};
    }
  }
  if (WIFSIGNALED(status)) {
    return ExitStatus{ExitStatus::Kind::Signaled, WTERMSIG(status)};
  }
  return ExitStatus{ExitStatus::Kind::Exited, WEXITSTATUS(status)};
}

} // namespace

Result<ProcessOutput, std::string> run_process(const ProcessSpec &spec) {
  // The system cuts every text at its first NUL, which would start some other command.
  const auto has_nul = [](std::string_view text) { return text.find('\0') != text.npos; };
  bool cut_short = has_nul(spec.program) ||
                   (spec.working_directory && has_nul(spec.working_directory->native()));
  for (const std::string &arg : spec.args) {
    cut_short = cut_short || has_nul(arg);
  }
  if (cut_short) {
    return Err{start_error(spec, EINVAL)};
  }
  Pipe out;
  Pipe err;
  if (const int error = out.open(); error != 0) {
    return Err{start_error(spec, error)};
  }
  if (const int error = err.open(); error != 0) {
    return Err{start_error(spec, error)};
  }

  SpawnActions spawn;
  posix_spawn_file_actions_t *actions = &spawn.actions;
  ::posix_spawn_file_actions_addopen(actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  ::posix_spawn_file_actions_adddup2(actions, out.write_end, STDOUT_FILENO);
  ::posix_spawn_file_actions_adddup2(actions, err.write_end, STDERR_FILENO);
  if (spec.working_directory) {
    ::posix_spawn_file_actions_addchdir_np(actions, spec.working_directory->c_str());
  }

  std::vector<char *> argv;
  argv.reserve(spec.args.size() + 2);
  argv.push_back(const_cast<char *>(spec.program.c_str()));
  for (const std::string &arg : spec.args) {
    argv.push_back(const_cast<char *>(arg.c_str()));
  }
  argv.push_back(nullptr);

  pid_t pid = -1;
  // glibc reports a failed exec, chdir or open in the child as posix_spawnp's own result.
  const int spawn_error =
      ::posix_spawnp(&pid, spec.program.c_str(), actions, nullptr, argv.data(), environ);
  if (spawn_error != 0) {
    return Err{start_error(spec, spawn_error)};
  }
  // Only the child may hold the write ends now, so the reads below end when the child does.
  out.close_write();
  err.close_write();

  ProcessOutput output;
  const int read_error = drain(out, err, output);
  // A child still writing after a failed read must see a broken pipe, not block the wait below.
  out.close_read();
  err.close_read();
  const Result<ExitStatus, int> status = wait_for(pid);
  if (read_error != 0) {
    return Err{fmt::format("failed to read the output of {}: {}", spec.program,
                           os_error_text(read_error))};
  }
  if (!status) {
    return Err{
        fmt::format("failed to wait for {}: {}", spec.program, os_error_text(status.error()))};
  }
  output.status = *status;
  return output;
}

} // namespace varnel::support
