// Skeleton files of the skeletal runtime: through the skeletal-animation widget's CreateResource with
// the spine fixture's atlas, as the game screen loads its skeletons, then what the screen does with
// the data: every animation (at most 16) played once and looped, an animation the skeleton lacks,
// every skin set and every bone found.
// Input: the skeleton's JSON text.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/support/spine_loading.h"

namespace {

using platform::spine::SpineStatus;
using fuzzsupport::spineFault;

struct Listener : SpineListener {
  void animationFinish(const std::string& name) override { heard.push_back(name); }
  std::vector<std::string> heard;
};

constexpr double kFrame = 1.0 / 30;

// A one-shot run ends exactly once, no later than the step that passes its length, then idles.
void playOnce(BaseSpineNode& node, Listener& listener, const std::string& name, double length) {
  listener.heard.clear();
  node.startAnimation(name, false, 0);
  int ends = 0;
  for (int i = 0; i < 8 && ends == 0; ++i) ends += node.updateAnimation(kFrame) == SpineStatus::End;
  if (ends == 0 && node.updateAnimation(length + 1) == SpineStatus::End) ++ends;
  if (ends != 1) spineFault("a one-shot animation did not end once");
  if (listener.heard != std::vector<std::string>{name}) spineFault("the listener did not hear the end once");
  if (node.spine->poseAnimation() != name || node.spine->poseTime() != length)
    spineFault("an ended animation does not show its last frame");
  if (node.updateAnimation(kFrame) != SpineStatus::Idle) spineFault("not idle after the end");
}

// A loop never ends and poses within its length, even after a very long step.
void playLooped(BaseSpineNode& node, const std::string& name, double length) {
  node.startAnimation(name, true, 0.1);
  for (double dt : {kFrame, 0.2, 1e9, kFrame}) {
    if (node.updateAnimation(dt) != SpineStatus::Playing) spineFault("a loop stopped playing");
    const double t = node.spine->poseTime();
    if (node.spine->poseAnimation() == name && !(t >= 0 && (length > 0 ? t < length : t == 0)))
      spineFault("a loop poses outside its length");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzsupport::writeScratch("docs/in.json", std::string_view(reinterpret_cast<const char*>(data), size));

  fuzzsupport::SpineFuzzWorld world;
  BaseSpineNode node;
  Listener listener;
  node.setAnimationCallBack(&listener);
  if (!fuzzsupport::loadWidget(node, "docs:chick.atlas", "docs:in.json")) return 0;

  const auto& skeleton = node.spine->skeleton();
  int played = 0;
  for (const auto& [name, length] : skeleton.animations) {
    if (!std::isfinite(length) || length < 0) spineFault("an animation length is not a time");
    if (played++ == 16) break;
    playOnce(node, listener, name, length);
    playLooped(node, name, length);
  }
  if (!skeleton.animations.count("no such animation")) playOnce(node, listener, "no such animation", 0);

  for (const auto& skin : skeleton.skins)
    if (!node.SetSkin(skin) || node.spine->skin() != skin) spineFault("a skin of the skeleton is refused");
  for (std::size_t i = 0; i < skeleton.bones.size(); ++i) {
    const auto* bone = node.FindBone(skeleton.bones[i].name);
    if (!bone || bone->index != static_cast<int>(i)) spineFault("a bone is not found at its place");
  }
  return 0;
}
