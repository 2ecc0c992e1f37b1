#pragma once
// The detection module: loading it gives the detector singleton chosen for the platform. Every
// module that uses detections goes through it; the face and action records have modules of their
// own.
//
// The detectors register the platform choice, a function that builds the detector, before the
// module is first loaded. The choice runs once, at the first load after it is registered; its
// detector then lives as long as the script state and is never chosen again. While no choice is
// registered, loading gives null, and users skip their calls (with a warning of their own).
#include <functional>
#include <memory>

#include "common/videodecet/basevideodetect.h"

namespace videodecet {

using DetectorChoice = std::function<std::shared_ptr<basedetect>()>;

// Registers the platform choice of the current script state; a choice registered after the first
// has run changes nothing.
void registerDetectorChoice(DetectorChoice choice);

// The detector of the current script state, or null when no choice is registered or it chose none.
basedetect* videodecet();

}  // namespace videodecet
