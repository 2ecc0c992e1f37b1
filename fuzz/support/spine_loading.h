#pragma once
// What the atlas and skeleton harnesses share: a World whose "docs:" is the scratch folder holding
// the spine fixture (chick.atlas, chick.json, its page chick.png, also as pages/page.png) and the
// file under test, and whose "comm:" is the shipped shared folder (the game's spine material); and
// the game's way of loading a skeletal-animation widget, with the checks that follow from its
// documented behaviour.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "common/base/render/basespinenode.h"
#include "fuzz/support/png_scratch.h"
#include "platform/engine/file_system.h"
#include "tests/support/source_tree.h"
#include "tests/support/world.h"

namespace fuzzsupport {

inline constexpr const char* kSpineMaterial = "comm:documents/material/spine_noraml.material";

[[noreturn]] inline void spineFault(const char* what) {
  std::fprintf(stderr, "spine: %s\n", what);
  std::abort();
}

class SpineFuzzWorld : public testsupport::World {
 public:
  SpineFuzzWorld() {
    static const bool copied = [] {
      namespace fs = std::filesystem;
      const fs::path docs = scratchFolder() / "docs";
      fs::create_directories(docs / "pages");
      for (const char* name : {"chick.atlas", "chick.json", "chick.png"})
        fs::copy_file(testsupport::sourcePath("tests/fixtures/spine") / name, docs / name,
                      fs::copy_options::overwrite_existing);
      fs::copy_file(docs / "chick.png", docs / "pages/page.png", fs::copy_options::overwrite_existing);
      return true;
    }();
    (void)copied;
    engine().get<platform::FileSystem>().setRoots(
        {scratchFolder() / "docs", testsupport::sourcePath("assets/comm"), scratchFolder() / "docs"});
  }
};

// Loads the widget from the two files as the game screen does. On failure nothing is loaded and
// no render resource was made; on success the first page is the diffuse texture.
inline bool loadWidget(BaseSpineNode& node, const std::string& atlas, const std::string& skeleton) {
  const bool ok = node.CreateResource(atlas, skeleton, kSpineMaterial);
  if (ok != node.spine->loaded()) spineFault("result and loaded state disagree");
  if (!ok) {
    if (node.render->resource() != nullptr) spineFault("a refused file left a render resource");
    if (!node.render->queuedDescriptors().empty()) spineFault("a refused file left descriptors queued");
    return false;
  }
  const auto& pages = node.spine->atlas().pages;
  if (pages.empty()) spineFault("loaded without a page");
  const auto* res = node.render->resource();
  if (!res) spineFault("loaded without a render resource");
  const auto texture = res->textures.find(platform::slots::TEXTURE_DIFFUSE);
  if (texture == res->textures.end() || !texture->second->isCreated() ||
      texture->second->sourceFile() != pages.front().path)
    spineFault("the first page is not the diffuse texture");
  if (node.spine->atlasPath() != atlas || node.spine->skeletonPath() != skeleton) spineFault("paths not kept");
  return true;
}

}  // namespace fuzzsupport
