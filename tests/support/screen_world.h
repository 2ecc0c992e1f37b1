#pragma once
// The game screen on the engine stand-in: the repository's own assets behind "docs:" and "comm:", a
// fresh "root:" for host-made files, a recording host, an entry registry stand-in, the game's main
// camera, and the real view facade with a recording callback object. Views are built at the view
// size given to build() (720 wide: global scale 1).
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "common/base/baseConstants.h"
#include "common/ostrelutility/ostrelnode/cameranode.h"
#include "game/GameLogic/IGameRender.h"
#include "game/GameRender/ChickenInterface.h"
#include "game/GameRender/GameRenderController.h"
#include "game/GameRender/GuideInterface.h"
#include "game/GameRender/PlayerInfo/RecordingPlayerInfoInterface.h"
#include "game/GameRender/TrackInterface.h"
#include "platform/engine/display.h"
#include "platform/engine/draw_query.h"
#include "platform/engine/file_system.h"
#include "platform/engine/png_image.h"
#include "platform/engine/scene.h"
#include "platform/spine/spine_component.h"
#include "tests/support/fake_callbackhandle.h"
#include "tests/support/recording_host.h"
#include "tests/support/world.h"
#include "tests/support/source_tree.h"

namespace testsupport {

// The screen's callback object: keeps every call as a short text ("clickTrackCB 4") and may run a
// hook inside a call, as the logic's handlers do.
class RecordingCallback : public IGameCallback {
 public:
  void clickTrackCB(int clickTrackId) override { keep("clickTrackCB " + std::to_string(clickTrackId)); }
  void clickScreenCB() override { keep("clickScreenCB"); }
  void reachTargetCB(int64_t chickenId) override {
    keep("reachTargetCB " + std::to_string(chickenId));
    if (onReachTarget) onReachTarget(chickenId);
  }
  void guideFinishCB(int partNumber) override {
    keep("guideFinishCB " + std::to_string(partNumber));
    if (onGuideFinish) onGuideFinish(partNumber);
  }
  void timerHandle(double interval) override { keep("timerHandle " + std::to_string(static_cast<int>(interval))); }

  std::vector<std::string> calls;
  std::function<void(int64_t)> onReachTarget;
  std::function<void(int)> onGuideFinish;

 private:
  void keep(std::string call) { calls.push_back(std::move(call)); }
};

// Assets of the repository.
inline std::filesystem::path assetFolder(const char* name) { return sourcePath("assets") / name; }

class ScreenWorld : public World {
 public:
  ScreenWorld() {
    static std::atomic<int> counter{0};
    root_ = std::filesystem::temp_directory_path() /
            ("qm_screen_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
    engine().get<platform::FileSystem>().setRoots({assetFolder("docs"), assetFolder("comm"), root_}, &log());
    host = installDesktopHost(engine());
    entry = std::make_unique<FakeCallbackHandle>();
    panels = RecordingPlayerInfoInterface::install();
    facade = &loadGameRenderController();
    facade->setCallBack(&callback);
  }
  ~ScreenWorld() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  // The view size as the entry would take it, then the scene (once) and the main camera.
  void build(int width = 720, int height = 1280) {
    resize(width, height);
    facade->Initialize();
    if (!camera) {
      camera = std::make_unique<CameraNode>();
      camera->CreatePerspectiveProjection(0.01, 10);
      camera->LookAt({0, 0, 1}, {0, 0, 0}, {0, 1, 0});
      camera->Recalculate();
      camera->Activate();
    }
  }
  void resize(int width, int height) {
    basedefine().screenwidth = width;
    basedefine().screenhight = height;
    basedefine().globalscale = width / basedefine().designwidth;
    engine().get<platform::Display>().setResolution(width, height);
  }

  void frame(double def) { facade->Update(def); }
  // Frames of `step` seconds until `seconds` have passed.
  void run(double seconds, double step = 1.0 / 60) {
    for (double t = 0; t + 1e-9 < seconds; t += step) frame(step);
  }

  platform::Scene& scene() { return engine().get<platform::Scene>(); }
  std::vector<platform::CameraPass> passes() { return platform::drawQuery(scene()); }
  std::vector<platform::DrawnObject> drawn() { return platform::drawnObjects(scene()); }
  bool isDrawn(const VirtualNode& node) {
    for (const auto& o : drawn())
      if (o.node == node.node) return true;
    return false;
  }
  // Place in the drawing order (0 first, drawn furthest back); nothing when not drawn.
  std::optional<size_t> drawIndex(const VirtualNode& node) {
    const auto objects = drawn();
    for (size_t i = 0; i < objects.size(); ++i)
      if (objects[i].node == node.node) return i;
    return std::nullopt;
  }
  // What a drawn skeleton shows: the animation on its pose (the set-up pose gives "").
  static std::string shownAnimation(const BaseSpineNode& spine) { return spine.spine->poseAnimation(); }
  // The animation at the front of the node's queue and whether it loops.
  static std::optional<std::pair<std::string, bool>> playing(const BaseSpineNode& spine) {
    const auto& queue = spine.spine->queue();
    if (queue.empty()) return std::nullopt;
    return std::make_pair(queue.front().name, queue.front().loop);
  }
  static double lengthOf(const BaseSpineNode& spine, const std::string& name) {
    return spine.spine->skeleton().animationLength(name).value_or(-1);
  }

  // Host text tasks sent so far, decoded.
  std::vector<nlohmann::json> textTasks() const {
    std::vector<nlohmann::json> out;
    for (const auto& t : host->tasks) {
      auto task = nlohmann::json::parse(t.json);
      if (task.value("opType", 0) == 1) {
        task["opid"] = t.opid;
        out.push_back(task);
      }
    }
    return out;
  }
  // The host's answer to a text task: the picture written at its destination on success.
  void answerText(const nlohmann::json& task, bool ok = true, int width = 233, int height = 40) {
    if (ok) writeRootPng(task.at("dest").get<std::string>(), width, height);
    entry->onAppTaskFinish(task.at("opid").get<int64_t>(), ok, std::nullopt);
  }
  void writeRootPng(const std::string& rel, int width, int height) {
    platform::RgbaImage image;
    image.width = width;
    image.height = height;
    image.pixels.assign(static_cast<size_t>(width) * height * 4, 255);
    const auto file = root_ / rel;
    std::filesystem::create_directories(file.parent_path());
    std::string error;
    if (!platform::writePng(file, image, &error)) ADD_FAILURE() << error;
  }

  std::vector<std::string> warnings() {
    std::vector<std::string> out;
    for (const auto& line : log().lines())
      if (line.level == platform::LogLevel::Warning) out.push_back(line.text);
    return out;
  }

  std::shared_ptr<RecordingHost> host;
  std::unique_ptr<FakeCallbackHandle> entry;
  std::shared_ptr<RecordingPlayerInfoInterface> panels;
  GameRenderController* facade = nullptr;
  RecordingCallback callback;
  std::unique_ptr<CameraNode> camera;

 private:
  std::filesystem::path root_;
};

}  // namespace testsupport
