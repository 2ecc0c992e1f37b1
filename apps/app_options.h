#pragma once
// What the desktop executables' options share: the ranges of their numbers, the check of the folders
// they name, and how a message about them is written.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/engine/utf8_text.h"
#include "platform/host/host_scenario.h"

namespace apps {

// One limit for the length of every run, whether the command line or a scenario file asks.
inline constexpr int kMaxFrames = platform::host::kMaxScenarioFrames;
inline constexpr int kMaxViewSize = 100000;
inline constexpr double kMaxFps = 10000;

// "tool: message" on standard error; what the user typed may hold bytes that are not UTF-8.
inline void complain(const char* tool, const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", tool, platform::validUtf8(message).c_str());
}

// A whole number from min to max, written in full.
inline bool parseInt(const char* text, int min, int max, int& out) {
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0' || v < min || v > max) return false;
  out = static_cast<int>(v);
  return true;
}

// A frame rate above 0, at most kMaxFps. The range decides, not strtod's ERANGE: an underflow gives
// 0 (refused) or a tiny rate above 0, refused only for a run it makes endless (finiteRunLength).
inline bool parseFps(const char* text, double& out) {
  char* end = nullptr;
  const double v = std::strtod(text, &end);
  if (end == text || *end != '\0' || !(v > 0) || v > kMaxFps) return false;
  out = v;
  return true;
}

// A rate above 0 can still be so small that the run's length in seconds, its frames over the rate,
// is not finite: the frames' times would overflow. Such a run is refused before it starts.
inline bool finiteRunLength(int frames, double fps) { return std::isfinite(frames / fps); }

// The refusal: `rate` says where the rate comes from ("--fps 1e-307"), `what` what it is too small
// for ("100 frames").
inline void complainRunLength(const char* tool, const std::string& rate, const std::string& what) {
  complain(tool, rate + " is too small for " + what + ": the run's length in seconds must stay finite");
}

// "1 frame", "100 frames".
inline std::string framesText(int frames) { return std::to_string(frames) + (frames == 1 ? " frame" : " frames"); }

// A rate as --help and the messages write it.
inline std::string fpsText(double fps) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", fps);
  return text;
}

// The options that take one value: a second one is refused rather than either value dropped.
class OnceOptions {
 public:
  OnceOptions(std::initializer_list<std::string_view> names) : names_(names) {}
  // False, with the reason written, when `arg` is one of them and was given before.
  bool take(const char* tool, const std::string& arg) {
    bool once = false;
    for (std::string_view name : names_) once = once || name == arg;
    if (!once || given_.insert(arg).second) return true;
    complain(tool, arg + " is given twice; it takes one value");
    return false;
  }

 private:
  std::vector<std::string_view> names_;
  std::set<std::string> given_;
};

// What is wrong with the folder an option names ("does not exist", "is a file, not a folder");
// nothing when it is a folder.
inline std::optional<std::string> folderProblem(const std::filesystem::path& folder) {
  std::error_code ec;
  const auto status = std::filesystem::status(folder, ec);
  if (std::filesystem::is_directory(status)) return std::nullopt;
  if (!std::filesystem::exists(status)) return std::string("does not exist");
  return std::string("is a file, not a folder");
}

// Checks the folders given with --docs, --comm and --root; false, with the reason written, when one
// does not serve.
inline bool checkFolders(const char* tool, const std::optional<std::filesystem::path>& docs,
                         const std::optional<std::filesystem::path>& comm,
                         const std::optional<std::filesystem::path>& root) {
  for (const auto& [option, folder] : {std::pair{"--docs", &docs}, std::pair{"--comm", &comm}, std::pair{"--root", &root}}) {
    if (!*folder) continue;
    if (auto problem = folderProblem(**folder)) {
      complain(tool, std::string(option) + " " + (*folder)->string() + ": " + *problem);
      return false;
    }
  }
  return true;
}

}  // namespace apps
