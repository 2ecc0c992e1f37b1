#pragma once
// Particle nodes on a ResourceWorld: pictures for their textures, and readers for what a node handed
// its render component (texture descriptors and material texts, in queue order).
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/engine/render.h"
#include "tests/support/resources.h"

namespace testsupport {

class ParticleWorld : public ResourceWorld {
 public:
  // One-pixel pictures at the engine paths.
  void pictures(std::initializer_list<const char*> paths) {
    for (const char* p : paths) writePng(p, 1, 1, {255, 255, 255, 255});
  }
};

// (kind, value) of what the last creation was given, in order: "texture" with its slot and path,
// "material" with the text.
struct Handed {
  std::string kind;
  int slot = 0;
  std::string value;
  bool operator==(const Handed&) const = default;
};

inline std::vector<Handed> handed(const platform::RenderComponent& render) {
  std::vector<Handed> out;
  for (const auto& d : render.lastDescriptors()) {
    if (auto* t = std::get_if<platform::RenderTextureDescriptor>(&d)) out.push_back({"texture", t->slot, t->path});
    if (auto* m = std::get_if<platform::MaterialTextDescriptor>(&d)) out.push_back({"material", 0, m->text});
  }
  return out;
}

inline std::ostream& operator<<(std::ostream& os, const Handed& h) {
  return os << h.kind << " " << h.slot << " " << h.value.substr(0, 40);
}

}  // namespace testsupport
