#pragma once
// The effects entry: the table `main` of the module denoise_test, with which the engine and the host
// run the camera pipeline. It owns the main camera and the host's output frame buffer, starts the
// render queue, the texture loader, the detector and the face-effect module, runs the detector and
// the face effects every frame while an effect package is loaded, and switches the denoise pass with
// every press. Loaded, it is the active entry in g_callbackhandle and offers the service callback
// registry by which every worker service answers the module that started it; it has neither the
// timer nor the host-task callback registry.
#include <cstdint>
#include <optional>
#include <utility>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "common/core/callbackhandle.h"
#include "common/core/norvadebug.h"
#include "common/ostrelutility/ostrelnode/cameranode.h"
#include "common/videodecet/basevideodetect.h"
#include "platform/engine/entry.h"
#include "platform/engine/render_target.h"

namespace imageeffect {

class main;
main& loadDenoiseTest(DebugSwitches switches);

class main final : public platform::EntryProtocol, public CallbackHandle, public ServiceCallbackHandle {
 public:
  // The sample package that the desktop build loads at start-up.
  static constexpr const char* kSamplePackage = "docs:brisvel/sample/sample.json";
  // Where the desktop file detector finds its recorded frames and detections.
  static constexpr const char* kImageDoc = "comm:documents/noise/";
  static constexpr const char* kImageFile = "output%04d.png";
  static constexpr const char* kPointFile = "point.txt";
  // Image sequences off the desktop build play at most this many frames a second.
  static constexpr int kSequenceMaxfps = 15;
  // A frame-rate line once more than this many seconds of frame steps were summed.
  static constexpr double kFpsWindow = 5.0;

  // Entry protocol.
  bool hasOperation(std::string_view name) const override;
  bool Initialize() override;
  void OnResizeView(int x, int y, int width, int height) override;
  void AttachRenderTarget(int fbo, int texture);
  // size: {width, height} in pixels.
  void SetVideoTexture(std::optional<glm::vec2> size, std::optional<int> video);
  bool BrisvelLoadResource(const std::string& path);
  bool BrisvelUnloadResource();
  ServiceCallbackHandle* serviceCallbacks() override { return this; }
  std::pair<platform::ServiceAgent, std::int64_t> RegisterCallback(ServiceCallback func) override;
  // Runs registry entry `index` with the results; its first result. An index never given out logs
  // one ERROR naming it and gives nothing.
  platform::ServiceValue CallbackFunction(std::int64_t index, const platform::ServiceArgs& results) override;
  void Update();
  void Ontime();
  void Abort() override;
  void OnTouch(const platform::TouchEvent& touchinfo);
  void callOperation(std::string_view name) override;
  void callTouchOperation(std::string_view name, const platform::TouchEvent& touch) override;

  // Fields of the table.
  std::vector<ServiceCallback> servicecallbacks;
  bool isloaded = false;
  std::unique_ptr<CameraNode> maincamera;
  std::shared_ptr<platform::RenderTarget> rendertarget;
  std::shared_ptr<platform::RenderTargetTexture> outputtexture;
  double begintime = 0;
  double cumtime = 0;
  int fps = 0;

  // The detector chosen when the module loaded; null while no detector is registered.
  videodecet::basedetect* detector() const { return detector_; }

 private:
  double Timespan();
  void _CreateCameras(double near, double far, const glm::vec3& pos, const glm::vec3& lookat, const glm::vec3& up);
  void _Running();

  friend main& loadDenoiseTest(DebugSwitches switches);
  main() = default;

  videodecet::basedetect* detector_ = nullptr;
};

// Loads the module in the current script state: the debug switches and hooks; on Android or when
// profiling the script runtime's just-in-time compiler is switched off and flushed ("turn off jit");
// the table is made and stored in g_callbackhandle; then the detector module loads (its
// platform choice runs now; without one a WARNING is logged once and the detector's calls are
// skipped). A later call changes nothing and gives the same table.
main& loadDenoiseTest(DebugSwitches switches = {});
// The table of the current script state, or null before the module loaded.
main* findDenoiseTest();

}  // namespace imageeffect
