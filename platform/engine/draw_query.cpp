/*
 * Gathers the drawable render components once, with their world boxes, then lets each active
 * camera filter and sort that shared list into its own pass. Joining the passes gives the drawing
 * order of the whole scene. Results hold plain pointers to nodes, components and cameras, so they
 * are usable only while those objects live.
 */
#include "platform/engine/draw_query.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "platform/engine/node_world.h"

namespace platform {

std::vector<CameraPass> drawQuery(const Scene& scene) {
  struct Candidate {
    SceneNode* node;
    RenderComponent* render;
    AABB worldBox;
  };
  std::vector<Candidate> candidates;
  for (SceneNode* node : scene.nodes()) {  // creation order
    for (const auto& render : node->findComponents<RenderComponent>()) {
      if (!render->resource() || !render->HasRenderProperty(RenderProperty::Show)) continue;
      const glm::mat4 world = worldTransformOf(*node);
      const AABB local = render->GetBindBox();
      AABB box = local.transformed(world);
      // Without a box, the translation column of the world matrix gives a single point, so the
      // view test and the depth still have a position to work with.
      if (box.isEmpty()) {
        const glm::vec3 p(world[3]);
        box = AABB(p, p);
      }
      candidates.push_back({node, render.get(), box});
    }
  }
  std::vector<CameraPass> passes;
  for (CameraComponent* camera : scene.drawingOrder()) {
    CameraPass pass;
    pass.camera = camera;
    pass.sequence = camera->GetSequence();
    for (const Candidate& c : candidates) {
      if (c.render->GetSequence() != pass.sequence) continue;
      if (c.render->HasRenderProperty(RenderProperty::Cull) && !camera->isVisible(c.worldBox)) continue;
      // For a camera at the origin with forward (0, 0, 1), centres at z 5 and z 2 get depths 5 and
      // 2, so the first is drawn earlier; a centre behind the camera gets a negative depth.
      const float depth = glm::dot(c.worldBox.center() - camera->GetPosition(), camera->GetForward());
      pass.objects.push_back({c.node, c.render, depth, c.worldBox});
    }
    std::stable_sort(pass.objects.begin(), pass.objects.end(),
                     [](const DrawnObject& a, const DrawnObject& b) { return a.depth > b.depth; });
    // A camera with nothing to draw still gets its pass, with an empty object list.
    passes.push_back(std::move(pass));
  }
  return passes;
}

std::vector<DrawnObject> drawnObjects(const Scene& scene) {
  std::vector<DrawnObject> out;
  for (CameraPass& pass : drawQuery(scene))
    for (DrawnObject& o : pass.objects) out.push_back(std::move(o));
  return out;
}

}  // namespace platform

