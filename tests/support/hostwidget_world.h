#pragma once
// A widget world whose host is the scriptable host: text tasks rendered with the Debian font at the
// asked width, the address "https://cdn/a.png" downloaded from a 40 x 20 fixture, every answer
// through a fake entry registry. A 60 x 40 default image at "docs:d.png"; the main camera active.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/base/render/baseimagenode.h"
#include "platform/engine/draw_query.h"
#include "platform/engine/entry.h"
#include "platform/host/scriptable_host.h"
#include "tests/support/fake_callbackhandle.h"
#include "tests/support/widgets.h"
#include "tests/support/source_tree.h"

namespace testsupport {

inline constexpr const char* kAvatarUrl = "https://cdn/a.png";
inline constexpr const char* kDefaultImage = "docs:d.png";

// Hands the host's answers to the registry, as the game's entry does.
class RegistryEntry : public platform::EntryProtocol {
 public:
  explicit RegistryEntry(AppCallbackHandle& registry) : registry_(registry) {}
  bool hasOperation(std::string_view name) const override { return name == "onAppTaskFinish"; }
  bool Initialize() override { return true; }
  void OnResizeView(int, int, int, int) override {}
  void Abort() override {}
  void callOperation(std::string_view) override {}
  void callTouchOperation(std::string_view, const platform::TouchEvent&) override {}
  std::optional<bool> onAppTaskFinish(int64_t opid, bool is_success,
                                      const std::optional<std::string>& rststr) override {
    return registry_.onAppTaskFinish(opid, is_success, rststr);
  }

 private:
  AppCallbackHandle& registry_;
};

class HostWidgetWorld : public WidgetWorld {
 public:
  HostWidgetWorld() {
    writePng(kDefaultImage, 60, 40, {9, 9, 9, 255});
    host->scenario().font = kFont;
    host->scenario().images[kAvatarUrl] = sourcePath("tests/fixtures/host/avatar_40x20.png");
    engine().emplace<platform::host::DesktopHostOverride>(platform::host::DesktopHostOverride{host, nullptr});
    host->connect(entry);
    camera();
  }

  // Delivers the answers that fell due by the next frame.
  void nextFrame() {
    ++frame_;
    host->advance(frame_, frame_ / 60.0);
  }
  bool isDrawn(const platform::SceneNode* node) {
    for (const auto& o : platform::drawnObjects(scene()))
      if (o.node == node) return true;
    return false;
  }
  size_t drawnCount() { return platform::drawnObjects(scene()).size(); }
  // The decoded picture's size in pixels.
  static glm::ivec2 pictureSize(const BaseImageNode& image) { return image.image->GetSize(); }

  FakeCallbackHandle registry;
  RegistryEntry entry{registry};
  std::shared_ptr<platform::host::ScriptableHost> host = std::make_shared<platform::host::ScriptableHost>(engine());

 private:
  int frame_ = 0;
};

}  // namespace testsupport
