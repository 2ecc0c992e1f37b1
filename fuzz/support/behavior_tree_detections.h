#pragma once
// The detections an effect tree is ticked against in the behaviour-tree and effect-package harnesses:
// one byte a frame says what the scripted detector holds.
//   bits 0-1  number of faces (0 to 3)        bit 2  no frame detected yet (the face list is absent)
//   bit 3     mouth open (person 1)           bit 4  palm shown (person 1)
//   bit 5     blink (person 1)                bit 6  every action for persons 2 and 3 as well
//   bit 7     the calendar clock moves on by a second before the frame
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>

#include "common/videodecet/defined.h"
#include "platform/engine/calendar_clock.h"
#include "platform/engine/engine.h"
#include "tests/support/effect_world.h"

namespace fuzzsupport {

// A frame schedule that shows every kind once: used when the input gives none.
inline const std::vector<std::uint8_t>& defaultFrames() {
  static const std::vector<std::uint8_t> frames = {0x04, 0x89, 0x99, 0x2a, 0xff, 0x80, 0x49};
  return frames;
}

inline void setDetections(testsupport::ScriptedDetector& detector, platform::Engine& engine, std::uint8_t frame,
                          int number) {
  platform::CalendarClock& clock = engine.get<platform::CalendarClock>();
  if (frame & 0x80) clock.set(clock.seconds() + 1);
  if (frame & 0x04) {
    detector.faces = nullptr;
    detector.actions = nullptr;
    return;
  }
  const int faces = frame & 3;
  std::vector<glm::vec2> centres;
  for (int i = 0; i < faces; ++i) centres.emplace_back(180.0f + 180.0f * i + 4.0f * number, 500.0f - 3.0f * number);
  detector.setFaces(centres);
  const videodecet::TriggerType codes;
  auto actions = std::make_shared<videodecet::ActionList>();
  for (int person = 0; person < 3; ++person) {
    std::vector<videodecet::actioninfo> list;
    if (person == 0 || (frame & 0x40)) {
      const glm::vec2 c(-0.5f + 0.5f * person + 0.03f * number, 0.1f * number - 0.2f);
      if (frame & 0x08) list.push_back(testsupport::ScriptedDetector::action(*codes["OpenMouth"], c));
      if (frame & 0x10) list.push_back(testsupport::ScriptedDetector::action(*codes["Palm"], c, 0.05f + 0.02f * number));
      if (frame & 0x20) list.push_back(testsupport::ScriptedDetector::action(*codes["Blink"], c));
    }
    actions->push_back(std::move(list));
  }
  detector.actions = std::move(actions);
}

}  // namespace fuzzsupport
