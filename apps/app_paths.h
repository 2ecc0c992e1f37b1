#pragma once
// Where a desktop executable finds the repository's assets, and the folders its engine runs on.
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

#include "platform/engine/engine.h"
#include "platform/engine/file_system.h"
#include "platform/engine/utf8_text.h"

namespace apps {

// An assets folder the engine can run on: one with docs/ and comm/.
inline bool holdsAssets(const std::filesystem::path& dir) {
  std::error_code ec;
  return std::filesystem::is_directory(dir / "docs", ec) && std::filesystem::is_directory(dir / "comm", ec);
}

// assets/ in the working folder, else next to the build tree the executable lies in; a folder named
// assets/ that lacks docs/ or comm/ is passed over. "assets" when none serves.
inline std::filesystem::path defaultAssets(const char* argv0 = "") {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (holdsAssets("assets")) return fs::path("assets");
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) exe = fs::absolute(argv0, ec);
  for (fs::path dir = exe.parent_path(); !dir.empty() && dir != dir.root_path(); dir = dir.parent_path())
    if (holdsAssets(dir / "assets")) return dir / "assets";
  return fs::path("assets");
}

// The run's root folder: the one given, else a new temporary one that goes when this does (after the
// engine that wrote to it, so declare it first, before any thread starts) or when SIGINT or SIGTERM
// ends the run. Those signals are then blocked in every thread and taken by one of its own, which
// removes the folder outside any signal handler and raises the signal again with its default
// action, so the run still ends by it. A signal the caller ignores stays ignored.
class RunRoot {
 public:
  RunRoot(const std::optional<std::filesystem::path>& given, const char* tool) {
    if (given) {
      path_ = *given;
      return;
    }
    // Blocked before the folder exists, so that no signal comes between the two.
    sigset_t ending;
    sigemptyset(&ending);
    for (int sig : {SIGINT, SIGTERM}) {
      struct sigaction now {};
      if (::sigaction(sig, nullptr, &now) == 0 && now.sa_handler != SIG_IGN) sigaddset(&ending, sig);
    }
    ::pthread_sigmask(SIG_BLOCK, &ending, nullptr);
    std::string tmpl = (std::filesystem::temp_directory_path() / "quillmar_root_XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) {
      std::fprintf(stderr, "%s: cannot make a temporary root folder: %s\n", tool, std::strerror(errno));
      ::pthread_sigmask(SIG_UNBLOCK, &ending, nullptr);
      return;
    }
    temp_ = std::make_shared<Temp>();
    temp_->path = tmpl;
    path_ = temp_->path;
    if (sigisemptyset(&ending)) return;
    // Never joined: it waits until the process ends.
    std::thread([temp = temp_, ending] {
      int sig = 0;
      while (::sigwait(&ending, &sig) != 0) {
      }
      temp->remove();
      std::signal(sig, SIG_DFL);
      sigset_t one;
      sigemptyset(&one);
      sigaddset(&one, sig);
      ::pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
      std::raise(sig);
    }).detach();
  }
  ~RunRoot() {
    if (temp_) temp_->remove();
  }
  RunRoot(const RunRoot&) = delete;
  RunRoot& operator=(const RunRoot&) = delete;
  // None when no temporary folder could be made (the reason is printed).
  const std::optional<std::filesystem::path>& path() const { return path_; }

 private:
  struct Temp {
    std::mutex lock;
    std::filesystem::path path;
    bool removed = false;
    void remove() {
      const std::lock_guard<std::mutex> hold(lock);
      std::error_code ec;
      if (!removed) std::filesystem::remove_all(path, ec);
      removed = true;
    }
  };
  std::shared_ptr<Temp> temp_;
  std::optional<std::filesystem::path> path_;
};

// The engine's docs, comm and root folders, docs and comm from the assets unless given; false, with
// the reason printed, when they do not serve.
inline bool setRunFolders(platform::Engine& engine, const std::filesystem::path& assets,
                          const std::optional<std::filesystem::path>& docs,
                          const std::optional<std::filesystem::path>& comm, const std::filesystem::path& root,
                          const char* tool) {
  try {
    engine.get<platform::FileSystem>().setRoots(
        {docs.value_or(assets / "docs"), comm.value_or(assets / "comm"), root}, &engine.log());
    return true;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s (see --docs, --comm, --root)\n", tool, platform::validUtf8(e.what()).c_str());
    return false;
  }
}

// One line of the run's output on standard output, valid UTF-8 whatever the run quoted.
inline void printLine(const std::string& text) {
  const std::string line = platform::validUtf8(text);
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
}

}  // namespace apps
