#pragma once
// Stand-ins for the remote script debugger and the script profiler of the desktop debug build.
// They record what they are asked; the profiler writes its report as a file.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace platform {

class RemoteDebugger {
 public:
  // Starts with the default connection.
  void start();
  void on() { ++onCalls_; }
  void off() { ++offCalls_; }

  bool started() const { return started_; }
  const std::string& connection() const { return connection_; }
  int64_t onCalls() const { return onCalls_; }
  int64_t offCalls() const { return offCalls_; }

  static constexpr const char* kDefaultConnection = "localhost:9871";

 private:
  bool started_ = false;
  std::string connection_;
  int64_t onCalls_ = 0;
  int64_t offCalls_ = 0;
};

class Profiler {
 public:
  void start();
  void stop();
  // Writes the report to `name` in the report folder (the working folder unless set); returns the
  // file written, or nothing when it could not be written.
  std::optional<std::filesystem::path> report(const std::string& name);

  void setReportFolder(std::filesystem::path folder) { folder_ = std::move(folder); }
  const std::filesystem::path& reportFolder() const { return folder_; }

  bool loaded() const { return loaded_; }
  void setLoaded() { loaded_ = true; }
  bool running() const { return running_; }
  int stopCalls() const { return stopCalls_; }
  int reports() const { return reports_; }

 private:
  using Clock = std::chrono::steady_clock;
  bool loaded_ = false;
  bool running_ = false;
  int startCalls_ = 0;
  int stopCalls_ = 0;
  int reports_ = 0;
  Clock::time_point startedAt_{};
  Clock::duration profiled_{};
  std::filesystem::path folder_ = ".";
};

}  // namespace platform
