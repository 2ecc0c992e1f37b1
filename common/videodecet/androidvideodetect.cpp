/*
 * Turns the host's camera texture and flat detection arrays into the records that effects read.
 * SetTexture supplies the size that all mapping depends on; from then on each Update rebuilds the
 * face and action lists, hands the segmenter a waiting frame if the mark is on, and only then runs
 * the new-frame functions, so these see the current lists. The array readers are free functions
 * that work on their arguments alone, apart from the size shared by face records.
 */
#include "common/videodecet/androidvideodetect.h"

#include <cmath>

#include "common/core/utility.h"
#include "common/ostrelutility/renderqueue.h"
#include "common/videodecet/cnnsegg.h"
#include "platform/engine/face_effect.h"
#include "platform/engine/script_state.h"
#include "platform/host/hostbridge.h"

namespace videodecet {

namespace {

platform::host::HostDetection* hostDetection() {
  return platform::currentEngine().get<platform::host::NativeBridge>().detection.get();
}

// The range test comes before the cast because converting a value that does not fit an int is
// undefined. NaN fails both comparisons and gives 0. The bounds are exclusive since the cast drops
// the fraction: -2147483648.5 still becomes -2147483648.
int pixelSide(float v) {
  const double d = v;
  return d > -2147483649.0 && d < 2147483648.0 ? static_cast<int>(d) : 0;
}

}  // namespace

glm::ivec2 hostPixelSize(glm::vec2 size) { return {pixelSide(size.x), pixelSide(size.y)}; }

FaceList facesFromHostArray(const std::vector<double>& array, glm::vec2 size) {
  FaceList out;
  // Integer division drops a partial face: 431 numbers give 2 faces and leave 1 unread.
  const std::size_t n = array.size() / androidvideodetect::kFaceStride;
  out.reserve(n);
  for (std::size_t f = 0; f < n; ++f) {
    const double* b = array.data() + f * androidvideodetect::kFaceStride;
    faceinfo face(size);
    // As PushKeypoint maps them, with the size the construction just set, read once.
    const glm::vec2 mapSize = faceinfoVideoSize();
    face.Keypoint.reserve(106);
    // The points take entries 0 to 211 as x, y pairs, which is why the rotation starts at 212.
    for (std::size_t k = 0; k < 106; ++k) face.Keypoint.push_back(toVideoCoordinates(b[2 * k], b[2 * k + 1], mapSize));
    face.PushRotation(b[212], b[213], b[214]);
    out.push_back(std::move(face));
  }
  return out;
}

// Each person is a count followed by that many groups of 7. With 9 numbers, a count of 1, seven
// values and a count of 0, person 0 gets one action, the position moves to 8, person 1 gets none
// and the reading ends at 9. What was read before an early stop stays in the lists.
std::string actionsFromHostArray(const std::vector<double>& array, glm::vec2 size, ActionList& persons) {
  std::size_t pos = 0, person = 0;
  while (pos < array.size()) {
    const double count = array[pos];
    // The loop condition keeps pos below the size, so this unsigned subtraction cannot wrap.
    // Comparing the count with whole groups left also bounds the cast below.
    const std::size_t left = (array.size() - pos - 1) / androidvideodetect::kActionStride;
    // A count that is not a whole number, or more groups than the array holds, ends the reading.
    if (!(count >= 0 && count <= static_cast<double>(left)) || count != std::floor(count))
      return "an action block at " + std::to_string(pos + 1) + " runs past the host action array";
    if (person >= persons.size()) return "action blocks beyond " + std::to_string(persons.size()) + " persons ignored";
    const std::size_t c = static_cast<std::size_t>(count);
    std::vector<actioninfo>& list = persons[person++];
    for (std::size_t a = 0; a < c; ++a) {
      const double* g = array.data() + pos + 1 + a * androidvideodetect::kActionStride;
      actioninfo act(size);
      const double code = g[0];
      // A code that does not fit an int, NaN included, becomes 0, the same value as an unset id.
      act.PushActionID(code >= -2147483648.0 && code <= 2147483647.0 ? static_cast<int>(code) : 0);
      act.PushCenter(g[1], g[2]);
      act.PushRect(g[3], g[4], g[5], g[6]);
      list.push_back(act);
    }
    pos += 1 + c * androidvideodetect::kActionStride;
  }
  return {};
}

void androidvideodetect::Initialize(const std::string&, const std::string&, const std::string&) {
  // Replaces the list, so functions added before Initialize are dropped. The mark is cleared below
  // as well, so both must be set after this call.
  newframecallback = NewframeList(true);
  quad = std::make_shared<QuadNode>();
  quad->CreateResource(kBlitMaterial, false);
  renderqueue().Before(*quad);
  cnnSegMark = false;
}

bool androidvideodetect::SetCnnSegMark(bool mark) {
  cnnSegMark = mark;
  loadCnnsegg().SetCnnSegMark(mark);
  return true;
}

void androidvideodetect::SetTexture(std::optional<glm::vec2> newSize, std::optional<int> texid) {
  if (newSize) {
    LOG("video size w: " + numberText(newSize->x) + " h: " + numberText(newSize->y));
    // The size is kept even when the texture id is missing, so detections can be mapped from then
    // on although the picture stays the old one.
    size = newSize;
  }
  if (!newSize || !texid) {
    ERROR("empty size or texid");
    return;
  }
  auto texture = platform::Texture::create();
  texture->PushMetadata(platform::TextureHostDescriptor{*texid, hostPixelSize(*newSize), {}});
  texture->CreateResource();
  videotexture = texture;
  if (quad) quad->SetParameter(platform::slots::TEXTURE_DIFFUSE, videotexture);
}

// Needs a size, which Update checks first. New lists are made on each call instead of clearing the
// old ones, so a holder of an earlier frame's list keeps it unchanged.
void androidvideodetect::rebuild(double def) {
  const glm::vec2 s = *size;
  platform::host::HostDetection* host = hostDetection();
  faces = std::make_shared<FaceList>(host ? facesFromHostArray(host->GetFaceArray(), s) : FaceList{});
  // There is one list for each possible head target, empty at first, so without a host or its
  // actions the persons are present but have no actions.
  actioninfos = std::make_shared<ActionList>(
      static_cast<std::size_t>(platform::currentState().get<platform::FaceEffectModule>().GetMaxHeadTargets()));
  if (host) {
    const std::optional<std::vector<double>> actions = host->GetActionArray();
    if (actions && !actions->empty()) {
      const std::string problem = actionsFromHostArray(*actions, s, *actioninfos);
      if (!problem.empty()) WARNING("host detector: " + problem);
    }
  }
  cnnsegg& seg = loadCnnsegg();
  // Tried on each frame until the segmenter reports success, since a refused size or a failed load
  // leaves it uninitialised.
  if (cnnSegMark && !seg.IsInitialize()) {
    const glm::ivec2 pixels = hostPixelSize(s);
    seg.Initialize(pixels.x, pixels.y);
  }
  // No stream is passed, so the segmenter falls back to its constant parameter stream. This only
  // marks the frame as waiting; the run happens when the mask is asked for.
  if (cnnSegMark) seg.Update(nullptr, def);
}

bool androidvideodetect::Update(double def) {
  if (size) rebuild(def);
  // Runs even before a size is known, so the functions must cope with null lists.
  newframecallback.run();
  return true;
}

void androidvideodetect::ActiveActions(const std::vector<int>& actions) {
  platform::host::HostDetection* host = hostDetection();
  if (host && host->HasActiveActions())
    host->ActiveActions(actions);
  else
    WARNING("function pellapp.AI.ActiveActions not found");
}

std::shared_ptr<androidvideodetect> loadAndroidvideodetect() {
  // A local type serves as the key in the script state, and its shared pointer gives all callers
  // the same detector.
  struct Holder {
    std::shared_ptr<androidvideodetect> detector = std::make_shared<androidvideodetect>();
  };
  return platform::currentState().get<Holder>().detector;
}

}  // namespace videodecet
