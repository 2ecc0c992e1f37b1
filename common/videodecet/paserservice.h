#pragma once
// The recorded-detection parsers: worker-service modules that read a recorded file (one line per
// video frame, numbers separated by whitespace) and answer each line's records through the entry's
// service callback registry, line by line and in file order.
//
//   "videodecet.paserservice_action" (format A, 227 numbers a face after one header number):
//       106 landmark pairs, pitch, roll, yaw, face rectangle, face action code, hand rectangle,
//       palm centre, hand action code. Answers (faces, actions): actions is one flat list.
//   "videodecet.paserservice_point" (format B, 596 numbers a face after three header numbers):
//       106 landmark pairs, 134 extended pairs, pitch, roll, yaw, face rectangle, 106 occlusion
//       values, gender, score, age. Answers (faces).
//
// Operations of both: GetKeyPointCount() -> 106; PaserFile(agent, index, {W, H}, fullpath).
//
// A line is read in whole blocks: a block cut short by the end of the line is skipped, and a token
// that is not a number makes the line give no records at all; either is logged with one WARNING
// naming the line. Every line still answers once, so the k-th answer is always frame k.
//
// Each record crosses whole, as an object made on the worker and handed over (the worker keeps no
// reference to it), so a line's points are not copied value by value. The receiver takes copies
// with the converters below.
#include <cstddef>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "common/videodecet/actioninfo.h"
#include "common/videodecet/faceinfo.h"
#include "platform/engine/service_value.h"

namespace platform {
class WorkerServices;
}

namespace videodecet {

inline constexpr const char* kPaserServiceAction = "videodecet.paserservice_action";
inline constexpr const char* kPaserServicePoint = "videodecet.paserservice_point";

inline constexpr std::size_t kKeyPointCount = 106;
inline constexpr std::size_t kExtendedCount = 134;
inline constexpr std::size_t kActionStride = 227;
inline constexpr std::size_t kActionHeader = 1;
inline constexpr std::size_t kPointStride = 596;
inline constexpr std::size_t kPointHeader = 3;

// Registers both modules with the engine's worker services.
void registerPaserServices(platform::WorkerServices& services);

// What one line gave. `problem` is empty for a sound line, else why records were dropped.
struct ParsedLine {
  std::vector<faceinfo> faces;
  std::vector<actioninfo> actions;
  std::string_view problem;
};

// Splits a line into numbers (runs of blanks and tabs between them are accepted). False, with
// `numbers` holding what came before, at a token that is not a number.
bool splitNumbers(std::string_view line, std::vector<double>& numbers);

// One line of either format, its records mapped with `videosize`. `numbers` is scratch space.
ParsedLine parseActionLine(std::string_view line, glm::vec2 videosize, std::vector<double>& numbers);
ParsedLine parsePointLine(std::string_view line, glm::vec2 videosize, std::vector<double>& numbers);

// A record as it crosses to the script thread, and the record taken back from it (its fields as
// they are, nothing mapped again). A value that is not such a record gives an empty one, and the
// module's picture size is left as it was.
platform::ServiceValue toServiceValue(faceinfo face);
platform::ServiceValue toServiceValue(actioninfo action);
faceinfo faceinfoFromValue(const platform::ServiceValue& value);
actioninfo actioninfoFromValue(const platform::ServiceValue& value);

}  // namespace videodecet
