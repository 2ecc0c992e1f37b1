#pragma once
// Lines of the two recorded-detection formats, built from the values a test cares about.
#include <cstddef>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace testsupport {

struct RecordedFace {
  // Landmark k is (base.x + k, base.y + 2k), so every point differs.
  glm::vec2 base{100.0f, 200.0f};
  glm::vec3 angles{1.0f, 2.0f, 3.0f};
  glm::vec4 rect{100.0f, 150.0f, 300.0f, 450.0f};
  int faceCode = 0;
  // A hand block with left -1 means no hand.
  glm::vec4 hand{-1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec2 palm{0.0f, 0.0f};
  int handCode = 0;
};

inline glm::vec2 recordedPoint(const RecordedFace& f, std::size_t k) {
  return {f.base.x + static_cast<float>(k), f.base.y + 2.0f * static_cast<float>(k)};
}

inline std::string numberToken(double v) {
  std::string s = std::to_string(v);
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

inline void appendNumbers(std::string& line, std::initializer_list<double> values) {
  for (double v : values) {
    if (!line.empty()) line += ' ';
    line += numberToken(v);
  }
}

// Format A: a header number, then 227 numbers a face.
inline std::string actionLine(const std::vector<RecordedFace>& faces, double header = 0) {
  std::string line;
  appendNumbers(line, {header});
  for (const RecordedFace& f : faces) {
    for (std::size_t k = 0; k < 106; ++k) {
      const glm::vec2 p = recordedPoint(f, k);
      appendNumbers(line, {p.x, p.y});
    }
    appendNumbers(line, {f.angles.x, f.angles.y, f.angles.z, f.rect.x, f.rect.y, f.rect.z, f.rect.w,
                         static_cast<double>(f.faceCode), f.hand.x, f.hand.y, f.hand.z, f.hand.w, f.palm.x, f.palm.y,
                         static_cast<double>(f.handCode)});
  }
  return line;
}

// Format B: count, two times, then 596 numbers a face: extended point k is (k, -k) (all -1 when
// `noExtended`), occlusion k is k % 2, then gender 2, score 90, age 30.
inline std::string pointLine(const std::vector<RecordedFace>& faces, bool noExtended = false) {
  std::string line;
  appendNumbers(line, {static_cast<double>(faces.size()), 12, 7});
  for (const RecordedFace& f : faces) {
    for (std::size_t k = 0; k < 106; ++k) {
      const glm::vec2 p = recordedPoint(f, k);
      appendNumbers(line, {p.x, p.y});
    }
    for (std::size_t k = 0; k < 134; ++k)
      appendNumbers(line, {noExtended ? -1.0 : static_cast<double>(k), noExtended ? -1.0 : -static_cast<double>(k)});
    appendNumbers(line, {f.angles.x, f.angles.y, f.angles.z, f.rect.x, f.rect.y, f.rect.z, f.rect.w});
    for (std::size_t k = 0; k < 106; ++k) appendNumbers(line, {static_cast<double>(k % 2)});
    appendNumbers(line, {2, 90, 30});
  }
  return line;
}

}  // namespace testsupport
