/*
 * Launches a program in a child process, collects what it writes and reports how it ended. run
 * makes the pipes and forks, with a pseudo-terminal or in a session without one; the child goes
 * through exec_child and never returns, while the parent reads in drain and then waits for the
 * exit. runnable_by_anyone and as_user prepare a launch before run gets it: the first supplies a
 * program path, the second puts setpriv in front of the arguments.
 */
#include "subprocess.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <csignal>
#include <stdexcept>

namespace testing_support {
namespace {

// Runs only in the forked child. The first stdout option that is set wins, in the order tested; a
// descriptor of -1 leaves that stream as the fork set it up. Failures leave through _exit, which
// skips the atexit handlers inherited from the test process, among them the one that deletes the
// shared program folder.
[[noreturn]] void exec_child(const Launch& launch, int out_fd, int err_fd) {
  if (launch.close_stdout) {
    close(STDOUT_FILENO);
  } else if (launch.stdout_reader_gone) {
    int ends[2];
    if (pipe(ends) != 0) _exit(126);
    close(ends[0]);
    dup2(ends[1], STDOUT_FILENO);
  } else if (!launch.stdout_file.empty()) {
    // Opened before the chdir below, so a relative name is taken from the test's folder, not from
    // launch.cwd.
    int file = open(launch.stdout_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (file < 0) _exit(126);
    dup2(file, STDOUT_FILENO);
  } else if (out_fd >= 0) {
    dup2(out_fd, STDOUT_FILENO);
  }
  if (err_fd >= 0) dup2(err_fd, STDERR_FILENO);
  if (!launch.cwd.empty() && chdir(launch.cwd.c_str()) != 0) _exit(126);
  for (const std::string& change : launch.env) {
    // Only the first '=' separates: "A=b=c" sets A to "b=c".
    const std::size_t equals = change.find('=');
    if (equals == std::string::npos) {
      unsetenv(change.c_str());
    } else {
      setenv(change.substr(0, equals).c_str(), change.c_str() + equals + 1, 1);
    }
  }
  std::vector<char*> args;
  for (const std::string& a : launch.argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  // execv does not search PATH, and a relative argv[0] is resolved after the chdir.
  execv(args[0], args.data());
  _exit(127);
}

// Reads every given descriptor to its end; a terminal's master ends with EIO once
// the last holder of its slave side has closed it.
void drain(std::vector<std::pair<int, std::string*>> sources,
           const std::function<void()>& after_read) {
  while (!sources.empty()) {
    std::vector<pollfd> fds;
    for (auto& s : sources) fds.push_back({s.first, POLLIN, 0});
    if (poll(fds.data(), fds.size(), 30000) <= 0) break;
    // Backwards, so that erasing entry i leaves the lower indices of fds and sources matched.
    for (std::size_t i = fds.size(); i-- > 0;) {
      if (!fds[i].revents) continue;
      char chunk[4096];
      ssize_t n = read(fds[i].fd, chunk, sizeof chunk);
      if (n > 0) {
        sources[i].second->append(chunk, n);
        after_read();
      } else if (n == 0 || errno != EINTR) {
        close(fds[i].fd);
        sources.erase(sources.begin() + i);
      }
    }
  }
}

}  // namespace

Outcome run(const Launch& launch) {
  Outcome outcome;
  int out_pipe[2], err_pipe[2];
  if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0) throw std::runtime_error("pipe");
  pid_t pid;
  int master = -1;
  if (launch.with_terminal) {
    pid = forkpty(&master, nullptr, nullptr, nullptr);
    if (pid == 0) {
      // Raw mode keeps the terminal from turning "\n" into "\r\n" in the captured text.
      if (launch.keys.empty()) {
        termios raw;
        tcgetattr(STDIN_FILENO, &raw);
        cfmakeraw(&raw);
        tcsetattr(STDIN_FILENO, TCSANOW, &raw);
      }
      exec_child(launch, launch.stdout_to_terminal ? -1 : out_pipe[1],
                 launch.stderr_to_terminal ? -1 : err_pipe[1]);
    }
  } else {
    pid = fork();
    if (pid == 0) {
      setsid();
      int null_in = open("/dev/null", O_RDONLY);
      dup2(null_in, STDIN_FILENO);
      exec_child(launch, out_pipe[1], err_pipe[1]);
    }
  }
  if (pid < 0) throw std::runtime_error("fork");
  // The parent must drop its write ends, or its reads would never reach end of file.
  close(out_pipe[1]);
  close(err_pipe[1]);
  std::vector<std::pair<int, std::string*>> sources = {{out_pipe[0], &outcome.out},
                                                       {err_pipe[0], &outcome.err}};
  if (master >= 0) sources.push_back({master, &outcome.terminal});
  bool typed = launch.keys.empty();
  drain(sources, [&] {
    // Searches everything shown so far, so a prompt split over two reads is still found.
    if (typed || outcome.terminal.find(launch.type_after) == std::string::npos) return;
    typed = true;
    if (write(master, launch.keys.data(), launch.keys.size()) < 0) {
      // the program has ended meanwhile: its outcome says so
    }
  });
  // The program closed its output, or went quiet for half a minute: give it as long
  // again to end, then end it, so that a test never waits without limit.
  int status = 0;
  pid_t ended = 0;
  // 300 ticks of 0.1 s make the 30 seconds; 0 from waitpid means still running.
  for (int tick = 0; tick < 300 && (ended = waitpid(pid, &status, WNOHANG)) == 0; ++tick)
    usleep(100000);
  if (ended == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  // Exit code 3 gives 3; death by SIGKILL (9) gives 137.
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return outcome;
}

}  // namespace testing_support

namespace testing_support {

std::string runnable_by_anyone(const std::string& program) {
  namespace fs = std::filesystem;
  // One folder for the test process, open to everyone, gone when the process ends.
  static const std::string folder = [] {
    std::string made = (fs::temp_directory_path() / "knitrost-run-XXXXXX").string();
    if (!mkdtemp(&made[0])) throw std::runtime_error("cannot make a folder for programs");
    // mkdtemp makes the folder for its owner alone, so entry is opened to others here.
    fs::permissions(made, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    // A captureless handler needs a static; built before atexit is called, it is destroyed only
    // after the handler has run.
    static const std::string removed_at_exit = made;
    std::atexit([] {
      std::error_code ignored;
      fs::remove_all(removed_at_exit, ignored);
    });
    return made;
  }();
  const std::string copy = folder + "/" + fs::path(program).filename().string();
  std::error_code error;
  // Copies are told apart by file name alone; an existing one is reused as it is.
  if (!fs::exists(copy, error)) {
    fs::copy_file(program, copy, fs::copy_options::overwrite_existing);
    fs::permissions(copy, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
  }
  return copy;
}

void as_user(Launch& launch, const std::string& setpriv_words) {
  if (setpriv_words.empty()) return;
  std::vector<std::string> words = {"/usr/bin/setpriv"};
  for (std::size_t at = 0, next; at < setpriv_words.size(); at = next + 1) {
    next = setpriv_words.find(' ', at);
    if (next == std::string::npos) next = setpriv_words.size();
    // Skips the empty pieces that repeated blanks would give.
    if (next > at) words.push_back(setpriv_words.substr(at, next - at));
  }
  launch.argv.insert(launch.argv.begin(), words.begin(), words.end());
}

}  // namespace testing_support
