/*
 * Turns the result of drawQuery into text, one line for each camera pass and one for each object
 * in it, keeping the order the query gives. sceneDumpLines builds the lines from helpers that
 * describe the resource and the animation, and dumpScene joins them. Nothing is cached between
 * calls, so a dump shows the scene as it stands when called.
 */
#include "platform/engine/scene_dump.h"

#include <cstdio>

#include "platform/engine/draw_query.h"
#include "platform/engine/glyph_set.h"
#include "platform/engine/node_world.h"
#include "platform/engine/render.h"
#include "platform/spine/spine_component.h"

namespace platform {

namespace {

std::string num(double v) {
  // Negative zero compares equal to zero, so this assignment replaces it with the positive one.
  if (v == 0) v = 0;  // no "-0"
  char buf[64];
  // Nine significant digits keep a depth such as 5000201 whole, where plain %g would round it to
  // 5.0002e+06. They also tell any two different floats apart.
  std::snprintf(buf, sizeof buf, "%.9g", v);
  return buf;
}

// Appended piece by piece: a "(" + string chain trips a false -Wrestrict in optimised GCC 12 builds.
std::string vec(const glm::vec3& v) {
  std::string out("(");
  out += num(v.x);
  out += ", ";
  out += num(v.y);
  out += ", ";
  out += num(v.z);
  out += ")";
  return out;
}

// Null means the slot has no name of its own; textureText then prints its number.
const char* slotName(ParameterSlot slot) {
  switch (slot) {
    case slots::TEXTURE_DIFFUSE: return "diffuse";
    case slots::TEXTURE_OPACITY: return "opacity";
    case slots::TEXTURE_BUMP: return "bump";
    case slots::TEXTURE_SPECULAR: return "specular";
    default: return nullptr;
  }
}

std::string textureText(ParameterSlot slot, const Texture& texture) {
  const char* name = slotName(slot);
  std::string out = name ? name : "texture " + std::to_string(slot);
  // A source file wins over the created state. With neither, the text ends at "(not loaded)" and
  // the size is never asked for.
  if (texture.sourceFile()) out += " " + *texture.sourceFile();
  else if (texture.isCreated()) out += " pixel stream";
  else return out + " (not loaded)";
  const glm::ivec2 size = texture.GetSize();
  return out + " (" + std::to_string(size.x) + "x" + std::to_string(size.y) + ")";
}

std::string resourceText(const SceneNode& node, const RenderComponent& render) {
  std::vector<std::string> parts;
  if (auto spine = node.findComponent<spine::SpineComponent>()) {
    parts.push_back("skeleton " + spine->skeletonPath());
    parts.push_back("atlas " + spine->atlasPath());
  }
  const RenderResource& res = *render.resource();
  // An empty material name is still printed when there are no material texts, so a part about the
  // material is present in every line.
  if (!res.material.empty() || res.materialTextNames.empty()) parts.push_back("material " + res.material);
  for (const std::string& name : res.materialTextNames) parts.push_back("material text " + name);
  // Textures of the resource, then those bound as parameters (a parameter wins over its slot).
  std::map<ParameterSlot, const Texture*> textures;
  for (const auto& [slot, texture] : res.textures)
    if (texture) textures[slot] = texture.get();
  // Runs after the resource's textures so that a bound texture overwrites the same slot. A
  // parameter of another type, or a null texture, leaves the resource's entry in place.
  for (const auto& [slot, value] : render.parameters())
    if (auto* t = std::get_if<std::shared_ptr<Texture>>(&value); t && *t) textures[slot] = t->get();
  // The map is ordered by slot, so the text does not depend on the order of binding.
  for (const auto& [slot, texture] : textures) parts.push_back(textureText(slot, *texture));
  // One geometry form is printed: a quad first, then a mesh file, then raw buffers, where a
  // missing buffer counts as 0.
  if (res.quad) parts.push_back(std::string(res.quad->flip ? "quad flipped" : "quad") + (res.quad->flat ? " flat" : ""));
  else if (res.meshFile) parts.push_back("mesh " + *res.meshFile);
  else
    parts.push_back(std::string(renderModeName(res.mode)) + " " +
                    std::to_string(res.vertices ? res.vertices->vertexCount() : 0) + " vertices " +
                    std::to_string(res.indices ? res.indices->indexCount() : 0) + " indices");
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) out += (i ? ", " : "") + parts[i];
  return out;
}

std::string animationText(const SceneNode& node) {
  auto spine = node.findComponent<spine::SpineComponent>();
  if (!spine) return {};
  // In the set-up pose no animation has been applied yet, so the front of the queue is shown as
  // waiting at time 0.
  if (spine->inSetupPose()) {
    if (!spine->queue().empty()) return "; animation " + spine->queue().front().name + " (waiting), time 0";
    return "; set-up pose";
  }
  return "; animation " + spine->poseAnimation() + ", time " + num(spine->poseTime());
}

}  // namespace

std::vector<std::string> sceneDumpLines(const Scene& scene) {
  std::vector<std::string> lines;
  const std::vector<CameraPass> passes = drawQuery(scene);
  // A scene without passes still gives one line, so the dump is never empty.
  if (passes.empty()) lines.push_back("no active camera");
  for (size_t c = 0; c < passes.size(); ++c) {
    const CameraPass& pass = passes[c];
    const SceneNode* cameraNode = pass.camera->node();
    lines.push_back("camera " + std::to_string(c + 1) + " of " + std::to_string(passes.size()) + ": sequence " +
                    std::to_string(pass.sequence) + ", node " +
                    (cameraNode ? std::to_string(cameraNode->id()) : std::string("none")) + ", at " +
                    vec(pass.camera->GetPosition()) + ", " + std::to_string(pass.objects.size()) +
                    (pass.objects.size() == 1 ? " object" : " objects"));
    for (size_t i = 0; i < pass.objects.size(); ++i) {
      const DrawnObject& o = pass.objects[i];
      std::string line = "  " + std::to_string(i + 1) + ". node " + std::to_string(o.node->id());
      if (!o.node->name().empty()) line += " \"" + o.node->name() + "\"";
      line += ": " + resourceText(*o.node, *o.render);
      // Column 3 of the world matrix holds the translation, which is the node's world position.
      line += "; at " + vec(glm::vec3(worldTransformOf(*o.node)[3])) + ", depth " + num(o.depth);
      // Adds nothing for a node without a spine component, so its line ends at the depth.
      line += animationText(*o.node);
      lines.push_back(std::move(line));
    }
  }
  return lines;
}

std::string dumpScene(const Scene& scene) {
  std::string out;
  for (const std::string& line : sceneDumpLines(scene)) out += line + "\n";
  return out;
}

}  // namespace platform
