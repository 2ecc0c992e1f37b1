#pragma once
// The layered render queue of the camera effects. Before the main camera draws, the "before"
// camera draws everything put before the layers into a texture (layer 0); up to 30 layer cameras
// each copy the picture of the layer below into their own texture and draw the nodes queued on
// their layer over it; the main camera shows the highest layer in use and draws what is put after
// the layers. Every camera draws into a target of its own; the targets take the swap ids E and F
// in turn (before camera E, odd layers F, even layers E), so no camera draws into a target that
// shares its swap id with the texture it copies.
//
//   renderqueue().Initialize(mainCamera);      // main camera at sequence s: before camera s - 31,
//                                              // layers 1..30 at s - 30 .. s - 1
//   auto input = renderqueue().Queue(2, quad); // quad drawn on layer 2; input: layer 1's picture
//   renderqueue().Clear();                     // every layer out of use again
//
// A node given to Before, Queue or After needs only SetSequence.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/ostrelutility/ostrelnode/cameranode.h"
#include "common/ostrelutility/ostrelnode/errors.h"
#include "common/ostrelutility/ostrelnode/quadnode.h"
#include "platform/engine/render_target.h"

class RenderQueue {
 public:
  using Texture = std::shared_ptr<platform::RenderTargetTexture>;
  // What one call of the camera factory made.
  struct Made {
    std::shared_ptr<CameraNode> camera;
    std::shared_ptr<platform::RenderTarget> target;
    Texture texture;
  };
  // Makes the next camera with its target; the swap id is given, or the next of E and F in turn.
  using CameraFactory = std::function<Made(std::optional<std::string> swapId)>;

  // The two swap ids the queue hands out in turn.
  static constexpr const char* kSwapE = "E";
  static constexpr const char* kSwapF = "F";
  // The queue's cameras clear to mid grey, opaque.
  static constexpr float kClearGrey = 0.5f;

  // Empties the lists of made objects and returns a factory for cameras that look like `main`.
  CameraFactory CameraFunction(CameraNode& main);
  // Builds the before camera (activated), the 30 layer cameras (not activated), activates the main
  // camera and makes the copy quads; the targets take the engine's viewport and resolution of this
  // moment. The main camera stays its caller's and must outlive the queue's use. Again: the earlier
  // queue's cameras stop and its copy quads hide.
  void Initialize(CameraNode& main);
  // Puts the node before the layers.
  template <class Node>
  void Before(Node& node) {
    requireInitialized();
    node.SetSequence(beforesequence);
  }
  // Layer 0 is the picture before the layers; "out of range" outside 0 .. 30.
  int GetSequence(int layer) const;
  Texture GetTexture(int layer) const;
  // Puts the node on the layer (1 .. 30; OstrelError "out of range" otherwise, nothing changed),
  // activates the layer's camera and shows the layer when it is the highest in use. The result is
  // the picture of the layer below, to be given to the node as its input.
  template <class Node>
  Texture Queue(int layer, Node& node) {
    checkLayer(layer);
    node.SetSequence(sequences[static_cast<std::size_t>(layer - 1)]);
    useLayer(layer);
    return GetTexture(layer - 1);
  }
  // Puts the node after the layers: the main camera draws it over the shown layer.
  template <class Node>
  void After(Node& node) {
    requireInitialized();
    node.SetSequence(aftersequence);
  }
  // Ends the use of every layer: the main camera shows the picture before the layers again and the
  // layer cameras stop. Nodes keep their sequences.
  void Clear();

  bool initialized() const { return aftercamera != nullptr; }

  std::vector<std::shared_ptr<CameraNode>> _cameras;
  std::vector<std::shared_ptr<platform::RenderTarget>> _rendertargets;
  std::vector<Texture> _textures;

  std::shared_ptr<CameraNode> beforecamera;
  int beforesequence = 0;
  Texture befortexture;
  std::vector<std::shared_ptr<CameraNode>> quenecameras;
  std::vector<int> sequences;
  std::vector<Texture> textures;
  std::vector<std::shared_ptr<QuadNode>> blitrenders;
  CameraNode* aftercamera = nullptr;
  int aftersequence = 0;
  std::shared_ptr<QuadNode> afterrender;
  int maxqueuelayer = 0;

 private:
  void checkLayer(int layer) const;
  void requireInitialized() const;
  void useLayer(int layer);
  std::shared_ptr<QuadNode> makeCopyQuad(int sequence, const Texture& source) const;
};

// The queue of the current script state.
RenderQueue& renderqueue();
