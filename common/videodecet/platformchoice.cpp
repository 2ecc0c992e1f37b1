/*
 * Registers a function that picks the detector when one is first asked for, not at registration.
 * On the desktop it opens the camera itself, so the camera detector is handed a capture that is
 * already open.
 */
#include "common/videodecet/platformchoice.h"

#include "common/core/utility.h"
#include "common/videodecet/androidvideodetect.h"
#include "common/videodecet/videodecet.h"
#include "common/videodecet/windowsvideodetect_camera.h"
#include "common/videodecet/windowsvideodetect_file.h"
#include "platform/engine/camera_capture.h"
#include "platform/engine/display.h"
#include "platform/engine/script_state.h"

namespace videodecet {

void registerPlatformChoice() {
  registerDetectorChoice([]() -> std::shared_ptr<basedetect> {
    platform::Engine& engine = platform::currentEngine();
    const platform::PlatformSwitches& sw = engine.switches();
    if (sw.PLATFORM_WINDOWS) {
      std::shared_ptr<platform::CameraCapture> capture = platform::makeCameraCapture();
      const glm::vec2 res = engine.get<platform::Display>().GetResolution();
      // No capture and a failed Open both end at the file detector.
      if (capture && capture->Open(static_cast<int>(res.x), static_cast<int>(res.y), 0)) {
        auto camera = loadWindowsvideodetectCamera();
        camera->SetCapture(capture);
        return camera;
      }
      ERROR("fail to open the camera!");
      return loadWindowsvideodetectFile();
    }
    if (sw.PLATFORM_ANDROID || sw.PLATFORM_IOS) return loadAndroidvideodetect();
    // The choice already counts as made by now, so this null stands for the rest of the script
    // state.
    return nullptr;
  });
}

}  // namespace videodecet
