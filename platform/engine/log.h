#pragma once
// The engine's log: every line with its level goes to one sink. Apps echo to standard output, tests
// read the captured lines back.
#include <mutex>
#include <string>
#include <vector>

namespace platform {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

class LogSink {
 public:
  void write(LogLevel level, std::string text);

  void setEcho(bool echo) { echo_ = echo; }
  std::vector<LogLine> lines() const;
  // Lines whose text contains the needle.
  std::vector<LogLine> find(const std::string& needle) const;
  bool contains(const std::string& needle) const { return !find(needle).empty(); }
  void clear();

 private:
  mutable std::mutex mutex_;
  std::vector<LogLine> lines_;
  bool echo_ = false;
};

const char* levelName(LogLevel level);

}  // namespace platform
