/*
 * Checks how a camera capture opens and hands out frames, for the desktop's own capture and for a
 * scripted one that tests feed. makeCameraCapture() asks the engine's factory, so a test can put
 * its own capture in place. The scripted capture gives frames only after a successful Open, and
 * HasNewFrame tells a fresh frame from a repeated one.
 */
#include "platform/engine/camera_capture.h"

#include <gtest/gtest.h>

#include "tests/support/world.h"

namespace {

using platform::ScriptedCameraCapture;
using platform::TextureStream;

// A new stream for each call, so the tests compare frames by pointer, not by content.
std::shared_ptr<TextureStream> frame(int w, int h) { return std::make_shared<TextureStream>(glm::ivec2(w, h)); }

TEST(CameraCapture, TheDesktopsCameraNeverOpens) {
  testsupport::World world;
  auto capture = platform::makeCameraCapture();
  EXPECT_FALSE(capture->Open(720, 1280, 0));
  EXPECT_FALSE(capture->IsOpened());
  EXPECT_FALSE(capture->HasNewFrame());
  EXPECT_EQ(capture->ReadFrame(), nullptr);
}

TEST(CameraCapture, TheFactoryMakesTheCapturesOfTheEngine) {
  testsupport::World world;
  auto scripted = std::make_shared<ScriptedCameraCapture>();
  // The lambda holds a shared pointer, so the factory keeps the capture alive and returns the same
  // one for each call.
  world.engine().get<platform::CameraCaptureFactory>().make = [scripted] { return scripted; };
  EXPECT_EQ(platform::makeCameraCapture(), scripted);
}

TEST(CameraCapture, ScriptedCaptureOpensAtTheSizeAndGivesTheNewestFrame) {
  ScriptedCameraCapture capture;
  const auto first = frame(2, 2), second = frame(3, 3), third = frame(4, 4);
  capture.pushFrame(first);
  EXPECT_FALSE(capture.HasNewFrame());  // not open yet
  EXPECT_EQ(capture.ReadFrame(), nullptr);
  ASSERT_TRUE(capture.Open(720, 1280, 0));
  EXPECT_EQ(capture.openedSize(), glm::ivec2(720, 1280));
  EXPECT_EQ(capture.openedDevice(), 0);
  capture.pushFrame(second);
  EXPECT_TRUE(capture.HasNewFrame());
  EXPECT_EQ(capture.ReadFrame(), second);
  EXPECT_FALSE(capture.HasNewFrame());
  EXPECT_EQ(capture.ReadFrame(), second);  // nothing new: the last frame again
  capture.pushFrame(third);
  EXPECT_TRUE(capture.HasNewFrame());
  EXPECT_EQ(capture.ReadFrame(), third);
  // ReadFrame was called four times: the call before Open does not count, the repeated read of
  // `second` does.
  EXPECT_EQ(capture.reads(), 3);
}

TEST(CameraCapture, ScriptedCaptureMadeNotToOpenStaysClosed) {
  ScriptedCameraCapture capture(false);
  capture.pushFrame(frame(2, 2));
  EXPECT_FALSE(capture.Open(720, 1280, 0));
  EXPECT_FALSE(capture.IsOpened());
  EXPECT_FALSE(capture.HasNewFrame());
  EXPECT_EQ(capture.ReadFrame(), nullptr);
  // The size asked for is recorded even when the open is refused.
  EXPECT_EQ(capture.openedSize(), glm::ivec2(720, 1280));
}

}  // namespace
