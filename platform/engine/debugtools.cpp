/*
 * Records debugger and profiler requests and writes the summed profiling time to a small text
 * file.
 */
#include "platform/engine/debugtools.h"

#include <fstream>
#include <system_error>

namespace platform {

void RemoteDebugger::start() {
  started_ = true;
  connection_ = kDefaultConnection;
}

void Profiler::start() {
  ++startCalls_;
  // A repeated start keeps the first start time, so the span already running is not cut short.
  if (running_) return;
  running_ = true;
  startedAt_ = Clock::now();
}

void Profiler::stop() {
  ++stopCalls_;
  if (!running_) return;
  running_ = false;
  profiled_ += Clock::now() - startedAt_;
}

std::optional<std::filesystem::path> Profiler::report(const std::string& name) {
  std::error_code ec;
  std::filesystem::create_directories(folder_, ec);
  const auto path = folder_ / name;
  std::ofstream out(path, std::ios::trunc);
  if (!out) return std::nullopt;
  // Only spans ended by stop() are in this sum; one still running adds nothing.
  const double seconds = std::chrono::duration<double>(profiled_).count();
  out << "script profile\n"
      << "started: " << (startCalls_ > 0 ? "yes" : "no") << "\n"
      << "profiled seconds: " << seconds << "\n";
  out.close();
  // Closing flushes the buffer, so a late write failure shows here and the report is not counted.
  if (!out) return std::nullopt;
  ++reports_;
  return path;
}

}  // namespace platform
