#pragma once
// A resource world for widget tests: the default materials, a Spine material, the spine fixture
// (chick: walk 1.25 s, jump 0.75 s, die 2 s, pose 0 s) under "docs:spine/", a Debian font under
// "comm:fonts/", and the game's main camera (perspective 0.01 to 10, eye (0, 0, 1), active).
#include <filesystem>
#include <memory>
#include <string>

#include "common/ostrelutility/ostrelnode/cameranode.h"
#include "platform/engine/scene.h"
#include "tests/support/resources.h"
#include "tests/support/source_tree.h"

namespace testsupport {

inline constexpr const char* kSpineMaterial = "comm:documents/material/spine.material";
inline constexpr const char* kChickAtlas = "docs:spine/chick.atlas";
inline constexpr const char* kChickSkeleton = "docs:spine/chick.json";
inline constexpr const char* kFont = "comm:fonts/DejaVuSans.ttf";
inline constexpr const char* kSecondFont = "comm:fonts/DejaVuSerif.ttf";

class WidgetWorld : public ResourceWorld {
 public:
  WidgetWorld() {
    writeDefaultMaterials();
    writeFile(kSpineMaterial);
    namespace fs = std::filesystem;
    const fs::path fixtures = testsupport::sourcePath("tests/fixtures/spine");
    fs::create_directories(base() / "docs/spine");
    for (const char* f : {"chick.atlas", "chick.json", "chick.png"}) fs::copy_file(fixtures / f, base() / "docs/spine" / f);
    fs::create_directories(base() / "comm/fonts");
    for (const char* f : {"DejaVuSans.ttf", "DejaVuSerif.ttf"})
      fs::copy_file(fs::path("/usr/share/fonts/truetype/dejavu") / f, base() / "comm/fonts" / f);
  }

  platform::Scene& scene() { return engine().get<platform::Scene>(); }

  // The game's main camera; made on first use.
  CameraNode& camera() {
    if (!camera_) {
      camera_ = std::make_unique<CameraNode>();
      camera_->CreatePerspectiveProjection(0.01, 10);
      camera_->LookAt({0, 0, 1}, {0, 0, 0}, {0, 1, 0});
      camera_->Recalculate();
      camera_->Activate();
    }
    return *camera_;
  }

 private:
  std::unique_ptr<CameraNode> camera_;
};

}  // namespace testsupport
