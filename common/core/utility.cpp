#include "common/core/utility.h"

#include <cstdio>
#include <ctime>

#include "platform/engine/script_state.h"

namespace {

std::string stamped(std::string_view message) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d  %H:%M:%S  ", &local);
  std::string line(stamp);
  line.append(message);
  return line;
}

void emit(platform::LogLevel level, std::string_view message) {
  platform::currentEngine().log().write(level, stamped(message));
}

}  // namespace

void LOG(std::string_view log) { emit(platform::LogLevel::Info, log); }
void LOG(double log) { emit(platform::LogLevel::Info, numberText(log)); }
void WARNING(std::string_view log) { emit(platform::LogLevel::Warning, log); }
void ERROR(std::string_view log) { emit(platform::LogLevel::Error, log); }

std::string numberText(double value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.14g", value);
  return buf;
}
