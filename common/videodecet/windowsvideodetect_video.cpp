/*
 * Runs the face tracker over each new image of a looping clip. Update advances the clip, copies
 * the image's pixels into a stream for the tracker, and turns the result into face records before
 * the overlays and new-frame functions run. Each new image gets new lists, so lists handed out
 * earlier are not refilled. Initialize must come first; until then Update answers false and there
 * is no texture.
 */
#include "common/videodecet/windowsvideodetect_video.h"

#include "common/ostrelutility/renderqueue.h"
#include "common/videodecet/paserservice.h"
#include "common/videodecet/windowsvideodetect_camera.h"
#include "platform/engine/script_state.h"
#include "platform/host/scripted_detection.h"

namespace videodecet {

namespace {

// The image's kept pixels as the stream the tracker reads; null when it kept none.
std::shared_ptr<platform::TextureStream> streamOf(const platform::Texture& texture) {
  const glm::ivec2 s = texture.GetSize();
  const std::vector<std::uint8_t>& pixels = texture.pixels();
  // The loop below reads four bytes a pixel without further checks, so the size must match
  // exactly: a 720 by 1280 image needs 3686400 bytes.
  if (s.x <= 0 || s.y <= 0 || pixels.size() != static_cast<std::size_t>(s.x) * static_cast<std::size_t>(s.y) * 4)
    return nullptr;
  auto stream = std::make_shared<platform::TextureStream>(s);
  std::size_t i = 0;
  for (int y = 0; y < s.y; ++y)
    for (int x = 0; x < s.x; ++x, i += 4)
      stream->SetStreamData({x, y}, {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]});
  return stream;
}

}  // namespace

void windowsvideodetect_video::Initialize(const std::string& imagedoc, const std::string& imagefile,
                                          const std::string&) {
  newframecallback = NewframeList(false);
  prepareKeypointDrawing();
  sequence = std::make_unique<SequenceAnimation>(kBlitMaterial);
  renderqueue().Before(*sequence);
  // The tracker depends on the images keeping their pixels: without them streamOf gives null and
  // the face list stays empty.
  sequence->Play(imagedoc, imagefile, std::nullopt, kFps, true, 1, true);
  tracker = platform::makeFaceTracker();
  tracker->SetMaxFaces(kMaxFaces);
  actioninfos = std::make_shared<ActionList>();
  pointrenders.create(kKeyPointCount);
}

bool windowsvideodetect_video::Update(double def) {
  if (!sequence) return false;
  const int frame = sequence->Update(def).second;
  if (frame == currentframe) return false;
  currentframe = frame;
  // Made before tracking, so an image without usable pixels shows no faces instead of the previous
  // image's.
  faces = std::make_shared<FaceList>();
  actioninfos = std::make_shared<ActionList>(static_cast<std::size_t>(kMaxFaces));
  const std::shared_ptr<platform::Texture> image = sequence->GetCurrentTexture().first;
  if (image && tracker) {
    size = glm::vec2(image->GetSize());
    if (const auto stream = streamOf(*image)) {
      tracker->Update(*stream);
      // Reads what the tracker found in the Update just above, so the order matters. The null
      // leaves the person lists empty.
      trackedFaces(*tracker, *size, *faces, nullptr);
    }
  }
  pointrenders.show(*faces);
  newframecallback.run();
  return true;
}

std::shared_ptr<platform::Texture> windowsvideodetect_video::GetVideoTexture() {
  return sequence ? sequence->GetCurrentTexture().first : nullptr;
}

void windowsvideodetect_video::ActiveActions(const std::vector<int>& actions) {
  platform::host::desktopDetection().ActiveActions(actions);
}

std::shared_ptr<windowsvideodetect_video> loadWindowsvideodetectVideo() {
  struct Holder {
    std::shared_ptr<windowsvideodetect_video> detector = std::make_shared<windowsvideodetect_video>();
  };
  return platform::currentState().get<Holder>().detector;
}

}  // namespace videodecet
