#pragma once
// A text dump of what a scene draws: every camera pass in drawing order and, in each, every drawn
// object in the order drawn, with its node, resource (material, textures, mesh), world position,
// depth and, for skeletal nodes, the animation shown and its time. For the desktop run's
// --dump-scene and for tests.
//
//   camera 1 of 1: sequence 0, node 1, at (0, 0, 1), 2 objects
//     1. node 4 "spine": skeleton docs:chick.json, atlas docs:chick.atlas, material comm:s.material; at (0, 100, 0), depth 5000201; animation walk, time 0.25
//     2. node 2: material comm:sprite.material, diffuse docs:a.png (92x46), quad; at (0, 0, 0), depth 3000001
#include <string>
#include <vector>

#include "platform/engine/scene.h"

namespace platform {

std::vector<std::string> sceneDumpLines(const Scene& scene);
// The lines joined, each ending in a line break.
std::string dumpScene(const Scene& scene);

}  // namespace platform
