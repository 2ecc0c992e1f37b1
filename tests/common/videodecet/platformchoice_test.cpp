/*
 * Checks which detector becomes the current one on each platform. A desktop tries the camera first
 * and falls back to recorded files, phones use the host's detector, and without a platform there
 * is none. The choice is made once per world, so each case builds its own world and prepares the
 * display and camera before registering.
 */
#include "common/videodecet/platformchoice.h"

#include <gtest/gtest.h>

#include "common/videodecet/androidvideodetect.h"
#include "common/videodecet/videodecet.h"
#include "common/videodecet/windowsvideodetect_camera.h"
#include "common/videodecet/windowsvideodetect_file.h"
#include "platform/engine/camera_capture.h"
#include "platform/engine/display.h"
#include "tests/support/log_messages.h"
#include "tests/support/world.h"

namespace {

TEST(PlatformChoice, ADesktopWithoutACameraLogsItAndTakesTheFileDetectorOnce) {
  testsupport::World w;
  videodecet::registerPlatformChoice();
  EXPECT_EQ(videodecet::videodecet(), videodecet::loadWindowsvideodetectFile().get());
  EXPECT_EQ(testsupport::messages(w.log()), std::vector<std::string>{"fail to open the camera!"});
  EXPECT_EQ(w.log().lines().at(0).level, platform::LogLevel::Error);
  // Never chosen again.
  videodecet::registerPlatformChoice();
  EXPECT_EQ(videodecet::videodecet(), videodecet::loadWindowsvideodetectFile().get());
  // Still one line: a second attempt to open the camera would have logged its failure again.
  EXPECT_EQ(w.log().lines().size(), 1u);
}

TEST(PlatformChoice, ADesktopCameraThatOpensGivesTheCameraDetectorWithItsCapture) {
  testsupport::World w;
  w.engine().get<platform::Display>().setResolution(720, 1280);
  auto capture = std::make_shared<platform::ScriptedCameraCapture>();
  // Has to be in place before the choice is made, as that is when a capture is made and opened.
  // Returning the same object lets the test inspect it afterwards.
  w.engine().get<platform::CameraCaptureFactory>().make = [capture] { return capture; };
  videodecet::registerPlatformChoice();
  auto camera = videodecet::loadWindowsvideodetectCamera();
  EXPECT_EQ(videodecet::videodecet(), camera.get());
  EXPECT_EQ(camera->capture, capture);
  // The camera is asked for the display's resolution.
  EXPECT_EQ(capture->openedSize(), glm::ivec2(720, 1280));
  EXPECT_EQ(capture->openedDevice(), 0);
  EXPECT_TRUE(w.log().lines().empty());
}

TEST(PlatformChoice, PhonesTakeTheHostDetectorAndNoPlatformNone) {
  for (auto sw : {platform::PlatformSwitches::android(), platform::PlatformSwitches::ios()}) {
    // A new world for each pass, or the second platform would keep the detector chosen for the
    // first.
    testsupport::World w(sw);
    videodecet::registerPlatformChoice();
    EXPECT_EQ(videodecet::videodecet(), videodecet::loadAndroidvideodetect().get());
    EXPECT_TRUE(w.log().lines().empty());
  }
  testsupport::World none(platform::PlatformSwitches::none());
  videodecet::registerPlatformChoice();
  EXPECT_EQ(videodecet::videodecet(), nullptr);
}

}  // namespace
