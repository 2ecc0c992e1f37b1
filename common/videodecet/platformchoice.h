#pragma once
// The platform choice of the detection module, registered with registerDetectorChoice; it runs at
// the first videodecet::videodecet():
// - desktop (Windows switch): a camera capture opened at the engine's resolution on device 0 gives
//   the camera detector; otherwise "fail to open the camera!" (ERROR) and the file detector. The
//   video detector is never chosen.
// - Android and iOS: the host detector.
// - no platform switch: no detector.
namespace videodecet {

void registerPlatformChoice();

}  // namespace videodecet
