#pragma once
// A textured quad that plays an image sequence: each frame the sequence's colour texture goes into
// the diffuse slot and its opacity texture, when it has one, into the opacity slot; the empty image
// shows when there is nothing to show. Every Play starts a new sequence.
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <glm/gtc/quaternion.hpp>

#include "common/ostrelutility/asynctexture/asynctexture.h"
#include "platform/engine/render.h"
#include "platform/engine/scene.h"

class SequenceAnimation {
 public:
  explicit SequenceAnimation(const std::string& material);
  SequenceAnimation(const SequenceAnimation&) = delete;
  SequenceAnimation& operator=(const SequenceAnimation&) = delete;

  // Drops the sequence playing (its late frames are dropped with it) and starts a new one from
  // `folder`/`rgbname` (and `folder`/`alphaname`); true whether or not frames were found.
  bool Play(const std::string& folder, const std::string& rgbname, const std::optional<std::string>& alphaname,
            double fps, bool loop, int first, std::optional<bool> keepsource = std::nullopt);
  // Advances the sequence and fills the quad: the sequence's playing flag and its frame number.
  std::pair<bool, int> Update(double dt);
  void RotateAnimation(float angle);
  // Null before the first Update.
  std::pair<std::shared_ptr<platform::Texture>, std::shared_ptr<platform::Texture>> GetCurrentTexture() const {
    return {rgbtexture, alphatexture};
  }
  void SetSequence(int sequence) { render->SetSequence(sequence); }
  // Sets or erases the show property on every call.
  void SetShow(bool show);

  // Stores the loop flag; the sequence playing keeps the flag that Play gave it.
  void SetLoop(bool loop) { isloop = loop; }
  // Ramps realfps from its value now to `fps` over `seconds` of UpdateFps steps (0: at once).
  // Refused with one ERROR: a rate that is not a frame rate, a time that is negative or not finite.
  // The ramp is only computed: the sequence keeps the rate it was loaded with. Play ends a ramp.
  void FadeFps(double fps, double seconds);
  void UpdateFps(double dt);
  // The same for realalpha, towards an opacity clamped to 0 .. 1 (NaN refused). Only computed:
  // the quad's look does not change.
  void FadeAlpha(double alpha, double seconds);
  void UpdateAlpha(double dt);

  platform::SceneNode* node = nullptr;
  std::shared_ptr<platform::TransformComponent> trans;
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  std::shared_ptr<platform::RenderComponent> render;
  std::string imagepath;
  int beginid = 0;
  std::string rgbtexturename;
  std::optional<std::string> alphatexturename;
  double originalfps = 0, realfps = 0;
  double originalalpha = 1, realalpha = 1;
  bool isloop = false;
  bool playing = false;
  std::shared_ptr<AsyncTexture> imagereader;
  std::shared_ptr<platform::Texture> rgbtexture, alphatexture;

 private:
  // A linear ramp of one value over a time, advanced by frame steps.
  struct Ramp {
    double from = 0, to = 0, time = 0, elapsed = 0;
    bool active = false;
    void start(double& value, double target, double seconds);
    void step(double& value, double dt);
  };

  void showEmpty();

  Ramp fpsRamp_, alphaRamp_;
};
