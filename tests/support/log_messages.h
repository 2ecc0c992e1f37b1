#pragma once
// The captured log lines without their "%Y-%m-%d  %H:%M:%S  " stamp.
#include <string>
#include <vector>

#include "platform/engine/log.h"

namespace testsupport {

// Length of the stamp in front of every message.
inline constexpr std::size_t kStampLength = 22;

inline std::vector<std::string> messages(const platform::LogSink& log) {
  std::vector<std::string> out;
  for (const auto& l : log.lines()) out.push_back(l.text.substr(kStampLength));
  return out;
}

}  // namespace testsupport
