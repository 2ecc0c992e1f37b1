// Atlas files of the skeletal runtime: through the skeletal-animation widget's CreateResource, as the
// game screen loads its skeletons (the atlas, the spine fixture's skeleton, the game's material),
// then a short play of the fixture's animation on what loaded.
// Input: the atlas text. Its pages name images beside it: "chick.png" and "pages/page.png" exist.
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "fuzz/support/spine_loading.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  fuzzsupport::writeScratch("docs/in.atlas", text);

  fuzzsupport::SpineFuzzWorld world;
  BaseSpineNode node;
  if (!fuzzsupport::loadWidget(node, "docs:in.atlas", "docs:chick.json")) return 0;

  // Every page and region comes from a line of its own, and every region is found by its name.
  std::size_t lines = 1;
  for (char c : text) lines += c == '\n';
  std::size_t entries = 0;
  const auto& atlas = node.spine->atlas();
  std::set<std::string> names;
  for (const auto& page : atlas.pages) {
    if (page.name.empty() || !world.engine().get<platform::FileSystem>().exists(page.path))
      fuzzsupport::spineFault("a loaded page has no image");
    entries += 1 + page.properties.size();
    for (const auto& region : page.regions) {
      entries += 1 + region.properties.size();
      names.insert(region.name);
    }
  }
  if (entries > lines) fuzzsupport::spineFault("more pages, regions and properties than lines");
  for (const auto& name : names) {
    const auto* found = atlas.findRegion(name);
    if (!found || found->name != name) fuzzsupport::spineFault("a region is not found by its name");
  }

  node.startAnimation(std::string("walk"), false, 0);
  for (int i = 0; i < 4; ++i) node.updateAnimation(0.5);
  return 0;
}
