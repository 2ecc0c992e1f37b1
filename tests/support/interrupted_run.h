#pragma once
// Starts a desktop executable without --root, with a temporary folder of its own (TMPDIR), waits
// until its run's "quillmar_root_*" folder is there and the run has written something (it is under
// way then, its threads started), ends it with a signal and tells how it ended and whether that
// folder went.
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace testsupport {

struct InterruptedRun {
  bool rootMade = false;  // the run's temporary root folder appeared, and output, before the signal
  int signal = 0;         // the signal that ended the run; 0 when it exited
  int code = -1;          // its exit code when it exited
  bool rootLeft = true;   // a temporary root folder is still there after the run
};

// `settle`: how long the run goes on, once under way, before the signal.
inline InterruptedRun interruptRun(const std::string& exe, const std::vector<std::string>& args, int sig,
                                   std::chrono::milliseconds settle = std::chrono::milliseconds(0)) {
  namespace fs = std::filesystem;
  static int runs = 0;
  const fs::path tmp = fs::temp_directory_path() / ("qm_interrupted_" + std::to_string(::getpid()) + "_" +
                                                    std::to_string(runs++));
  fs::create_directories(tmp);
  auto roots = [&tmp] {
    int n = 0;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(tmp, ec))
      n += e.path().filename().string().rfind("quillmar_root_", 0) == 0;
    return n;
  };

  // Everything exec needs, made before the fork: the child only calls what is safe there.
  std::vector<std::string> texts{exe};
  texts.insert(texts.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& t : texts) argv.push_back(t.data());
  argv.push_back(nullptr);
  std::vector<std::string> env{"TMPDIR=" + tmp.string()};
  for (char** e = environ; *e; ++e)
    if (std::string(*e).rfind("TMPDIR=", 0) != 0) env.emplace_back(*e);
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  InterruptedRun run;
  int out[2];
  if (::pipe(out) != 0) return run;
  const pid_t pid = ::fork();
  if (pid == 0) {
    // As a shell starts a command in the foreground: both signals at their default action.
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::dup2(out[1], 1);
    ::dup2(out[1], 2);
    ::close(out[0]);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(out[1]);
  if (pid < 0) {
    ::close(out[0]);
    return run;
  }
  char buffer[4096];
  bool wrote = false, open = true;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (open && std::chrono::steady_clock::now() < until) {
    run.rootMade = wrote && roots() > 0;
    if (run.rootMade) break;
    pollfd p{out[0], POLLIN, 0};
    if (::poll(&p, 1, 20) > 0) {
      const ssize_t n = ::read(out[0], buffer, sizeof buffer);
      if (n > 0) wrote = true;
      if (n == 0) open = false;
    }
  }
  if (run.rootMade) {
    // Read meanwhile, so that a full pipe does not hold the run.
    const auto end = std::chrono::steady_clock::now() + settle;
    while (open && std::chrono::steady_clock::now() < end) {
      pollfd p{out[0], POLLIN, 0};
      if (::poll(&p, 1, 20) > 0 && ::read(out[0], buffer, sizeof buffer) == 0) open = false;
    }
  }
  ::kill(pid, run.rootMade ? sig : SIGKILL);
  // Read to the end, so that a full pipe never stops the run and a closed one never ends it.
  while (open && ::read(out[0], buffer, sizeof buffer) > 0) {
  }
  ::close(out[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
  if (WIFEXITED(status)) run.code = WEXITSTATUS(status);
  run.rootLeft = roots() > 0;
  std::error_code ec;
  fs::remove_all(tmp, ec);
  return run;
}

}  // namespace testsupport
