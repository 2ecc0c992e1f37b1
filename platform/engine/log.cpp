/*
 * Stores log lines in memory and can echo them to standard output. One mutex covers writing,
 * reading and clearing, and readers get copies, so a returned list stays valid while others keep
 * logging.
 */
#include "platform/engine/log.h"

#include <cstdio>

#include "platform/engine/utf8_text.h"

namespace platform {

const char* levelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "I";
    case LogLevel::Warning: return "W";
    case LogLevel::Error: return "E";
  }
  return "?";
}

void LogSink::write(LogLevel level, std::string text) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (echo_) {
    // The echo alone goes through validUtf8; the stored line keeps its bytes. This has to precede
    // the move below, which gives text away.
    std::fprintf(stdout, "[%s] %s\n", levelName(level), validUtf8(text).c_str());
    std::fflush(stdout);
  }
  lines_.push_back({level, std::move(text)});
}

std::vector<LogLine> LogSink::lines() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return lines_;
}

std::vector<LogLine> LogSink::find(const std::string& needle) const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<LogLine> out;
  for (const auto& l : lines_)
    if (l.text.find(needle) != std::string::npos) out.push_back(l);
  return out;
}

void LogSink::clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  lines_.clear();
}

}  // namespace platform
