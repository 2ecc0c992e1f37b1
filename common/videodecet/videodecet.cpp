#include "common/videodecet/videodecet.h"

#include <utility>

#include "platform/engine/script_state.h"

namespace videodecet {

namespace {

struct DetectorModule {
  DetectorChoice choice;
  bool chosen = false;
  std::shared_ptr<basedetect> detector;
};

DetectorModule& module() { return platform::currentState().get<DetectorModule>(); }

}  // namespace

void registerDetectorChoice(DetectorChoice choice) {
  DetectorModule& m = module();
  if (!m.chosen) m.choice = std::move(choice);
}

basedetect* videodecet() {
  DetectorModule& m = module();
  if (!m.chosen && m.choice) {
    m.chosen = true;
    // Move the choice out first: it may load modules that reach this one again.
    DetectorChoice choice = std::move(m.choice);
    m.detector = choice();
  }
  return m.detector.get();
}

}  // namespace videodecet
