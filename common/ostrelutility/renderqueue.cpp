/*
 * Builds a chain of off-screen cameras that draw before the main camera, each with its own target
 * and texture. Copy quads carry the picture along: each layer starts from the texture of the stage
 * before it, and a last quad brings the result to the main camera. Initialize builds the chain,
 * useLayer switches layers on and moves the last quad's source forward, and Clear returns to the
 * state without layers. Sequence numbers tie the cameras and quads together, so the order of
 * creation matters.
 */
#include "common/ostrelutility/renderqueue.h"

#include <stdexcept>

#include "common/ostrelutility/defiend.h"
#include "platform/engine/display.h"
#include "platform/engine/material.h"
#include "platform/engine/script_state.h"

// The main camera's position, direction and planes are copied here, so cameras made later by the
// factory still use the values of this moment. The factory also captures this queue by address, so
// the queue must outlive it.
RenderQueue::CameraFactory RenderQueue::CameraFunction(CameraNode& main) {
  _cameras.clear();
  _rendertargets.clear();
  _textures.clear();
  const double near = main.GetNear();
  const double far = main.GetFar();
  const glm::vec3 eye = main.GetWorldPosition();
  const glm::vec3 forward = main.GetForward();
  const glm::vec3 up = main.GetUp();
  const int queueCount = defined().queue_camera_count;
  // One number is reserved for the camera before the layers. With main at 10 and 3 layers, that
  // camera gets 6, the layers 7, 8 and 9.
  int sequence = main.GetSequence() - queueCount - 1;
  std::size_t swap = 0;
  // The lambda is mutable because each call advances the sequence and may flip the swap id.
  // Copying the factory copies both counters, and the copies then count separately.
  return [this, near, far, eye, forward, up, sequence, swap](std::optional<std::string> swapId) mutable {
    Made made;
    made.camera = std::make_shared<CameraNode>();
    made.camera->CreateRealCameraProjection(near, far);
    made.camera->LookAt(eye, eye + forward, up);
    made.camera->Recalculate();
    made.camera->SetSequence(sequence++);
    // Neighbours in the chain get different ids, E, F, E and so on. An id passed in by the caller
    // does not advance this alternation.
    if (!swapId) {
      swapId = swap == 0 ? kSwapE : kSwapF;
      swap = (swap + 1) % 2;
    }
    auto& engine = platform::currentEngine();
    const glm::ivec2 resolution(engine.get<platform::Display>().GetResolution());
    const glm::vec4 viewport = engine.get<platform::Display>().GetViewport();
    made.target = std::make_shared<platform::RenderTarget>(platform::RenderTargetKind::Target2D, *swapId,
                                                           glm::vec4(kClearGrey, kClearGrey, kClearGrey, 1.0f),
                                                           viewport, resolution);
    made.target->SetAttachment(platform::RenderTargetAttachment::DepthStencil);
    made.texture = std::make_shared<platform::RenderTargetTexture>(*swapId, resolution);
    made.target->SetAttachment(platform::RenderTargetAttachment::Color0, made.texture);
    // A target the engine cannot create leaves its camera drawing nowhere; nothing is reported.
    made.target->CreateResource();
    made.camera->AttachRenderTarget(made.target);
    _cameras.push_back(made.camera);
    _rendertargets.push_back(made.target);
    _textures.push_back(made.texture);
    return made;
  };
}

std::shared_ptr<QuadNode> RenderQueue::makeCopyQuad(int sequence, const Texture& source) const {
  auto quad = std::make_shared<QuadNode>();
  quad->CreateResource(defined().blit_material_path, true);
  quad->SetCull(false);
  quad->SetSequence(sequence);
  quad->SetParameter(platform::slots::TEXTURE_DIFFUSE, source);
  return quad;
}

// The old cameras and quads are switched off before the lists are cleared, since the lists are
// what reaches them.
void RenderQueue::Initialize(CameraNode& main) {
  // A queue built before would still draw: its cameras stop and its copy quads hide.
  if (beforecamera) beforecamera->Deactivate();
  for (auto& camera : quenecameras) camera->Deactivate();
  if (afterrender) afterrender->SetShow(false);
  for (auto& quad : blitrenders) quad->SetShow(false);

  textures.clear();
  sequences.clear();
  blitrenders.clear();
  quenecameras.clear();
  maxqueuelayer = 0;
  CameraFactory factory = CameraFunction(main);

  // The first factory call receives the lowest sequence, so this camera must be made before the
  // layers.
  Made before = factory(std::nullopt);
  beforecamera = before.camera;
  beforecamera->Activate();
  beforesequence = beforecamera->GetSequence();
  befortexture = before.texture;

  const int count = defined().queue_camera_count;
  // Layer cameras are not activated here; useLayer does that when a layer is first needed.
  for (int i = 0; i < count; ++i) {
    Made layer = factory(std::nullopt);
    textures.push_back(layer.texture);
    quenecameras.push_back(layer.camera);
    sequences.push_back(layer.camera->GetSequence());
  }

  // The address of main is kept, not a copy, so main must live as long as this pointer is used.
  aftercamera = &main;
  aftercamera->Activate();
  aftersequence = main.GetSequence();
  // Until a layer is used, the main camera shows the picture of the first camera.
  afterrender = makeCopyQuad(aftersequence, befortexture);
  // Quad i has the sequence of layer i + 1 and copies the stage before it: quad 0 reads the first
  // camera's texture, quad 1 that of layer 1.
  for (int i = 0; i < count; ++i)
    blitrenders.push_back(makeCopyQuad(sequences[static_cast<std::size_t>(i)], i == 0 ? befortexture : textures[static_cast<std::size_t>(i - 1)]));
}

void RenderQueue::checkLayer(int layer) const {
  // Layers count from 1. Before Initialize sequences is empty, so every layer number fails here;
  // layer 0 is handled by the callers.
  if (layer < 1 || layer > static_cast<int>(sequences.size())) throw OstrelError(kOutOfRange);
}

void RenderQueue::requireInitialized() const {
  if (!initialized()) throw OstrelError("render queue not initialized");
}

int RenderQueue::GetSequence(int layer) const {
  if (layer == 0) {
    requireInitialized();
    return beforesequence;
  }
  checkLayer(layer);
  return sequences[static_cast<std::size_t>(layer - 1)];
}

RenderQueue::Texture RenderQueue::GetTexture(int layer) const {
  if (layer == 0) {
    requireInitialized();
    return befortexture;
  }
  checkLayer(layer);
  return textures[static_cast<std::size_t>(layer - 1)];
}

// The layer must already be known to lie between 1 and the layer count, because the indexing here
// is unchecked.
void RenderQueue::useLayer(int layer) {
  quenecameras[static_cast<std::size_t>(layer - 1)]->Activate();
  // The final picture follows the highest layer used since the last Clear: using layer 2 and then
  // layer 1 leaves the texture of layer 2 in place.
  if (layer > maxqueuelayer) {
    maxqueuelayer = layer;
    afterrender->SetParameter(platform::slots::TEXTURE_DIFFUSE, textures[static_cast<std::size_t>(layer - 1)]);
  }
}

void RenderQueue::Clear() {
  maxqueuelayer = 0;
  // The null test allows a call before Initialize. The first camera stays active, as its texture
  // is now the one shown.
  if (afterrender) afterrender->SetParameter(platform::slots::TEXTURE_DIFFUSE, befortexture);
  for (auto& camera : quenecameras) camera->Deactivate();
}

RenderQueue& renderqueue() { return platform::currentState().get<RenderQueue>(); }
