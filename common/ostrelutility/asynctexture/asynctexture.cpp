/*
 * Plays a numbered run of image files as an animated texture. SequentialLoad splits the path
 * pattern, counts the matching files and sets the clock; Update then advances the clock, turns it
 * into a frame number and asks the texture loader for that frame and the one after. Answers come
 * back through the callback registered in create and land in onTexture, which fills the texture
 * map and drops frames outside the playing window. The isLoading flag ties the two together: while
 * it is set, Update switches to no new frame.
 */
#include "common/ostrelutility/asynctexture/asynctexture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "common/core/callbackhandle.h"
#include "common/core/utility.h"
#include "common/ostrelutility/asynctexture/textureloader.h"
#include "common/ostrelutility/defiend.h"
#include "common/ostrelutility/ostrelnode/errors.h"
#include "platform/engine/file_system.h"
#include "platform/engine/script_state.h"

namespace {

// The module's values, one set per script state.
struct AsyncTextureModule {
  double MAX_FPS = 30;
};
AsyncTextureModule& module() { return platform::currentState().get<AsyncTextureModule>(); }

// Frame boundaries are judged within a millionth of a frame: a clock advanced by whole frame
// periods lands a hair short of the boundary in binary (30 steps of 1/30 sum to 0.99999...), and
// floor() would then show a frame twice and skip the next.
constexpr double kFrameTolerance = 1e-6;

}  // namespace

// Finds the first "%0<width>d" in a name; a plain "%d" or a width outside 1 to 64 is passed over
// and the search goes on. For "f_%04d.png" it gives position 2, length 4 and width 4.
std::optional<NumberPlaceholder> findNumberPlaceholder(const std::string& name) {
  for (std::size_t at = name.find('%'); at != std::string::npos; at = name.find('%', at + 1)) {
    std::size_t i = at + 1;
    if (i >= name.size() || name[i] != '0') continue;
    ++i;
    int width = 0;
    std::size_t digits = 0;
    while (i < name.size() && name[i] >= '0' && name[i] <= '9' && digits < 3) {
      width = width * 10 + (name[i] - '0');
      ++i;
      ++digits;
    }
    if (digits == 0 || i >= name.size() || name[i] != 'd' || width < 1 || width > 64) continue;
    return NumberPlaceholder{at, i + 1 - at, width};
  }
  return std::nullopt;
}

// The reciprocal is tested too because it becomes the frame period: 1e-310 is finite and above 0,
// yet 1 divided by it overflows to infinity.
bool isFrameRate(double fps) { return std::isfinite(fps) && fps > 0 && std::isfinite(1.0 / fps); }

bool framesFit(int first, int count) {
  // The sum is made in long long, since first + count can exceed an int before it is compared.
  return first >= 0 && count >= 0 &&
         static_cast<long long>(first) + count - 1 <= std::numeric_limits<int>::max();
}

// Pads but never cuts: 7 at width 4 gives "0007", 12345 gives "12345". The clamp keeps the text
// within the buffer.
std::string paddedNumber(int k, int width) {
  char buffer[80];
  std::snprintf(buffer, sizeof buffer, "%0*d", std::clamp(width, 1, 64), k);
  return buffer;
}

std::shared_ptr<AsyncTexture> AsyncTexture::create() {
  std::shared_ptr<AsyncTexture> self(new AsyncTexture());
  self->_Reset();
  self->loopCount = 0;
  self->curLoopCount = 0;
  if (auto* registry = serviceCallbackHandle()) {
    // A weak pointer, so that the registered callback does not keep the sequence alive after its
    // owner lets go.
    std::weak_ptr<AsyncTexture> weak = self;
    auto [agent, index] = registry->RegisterCallback([weak](const platform::ServiceArgs& r) -> platform::ServiceValue {
      auto sequence = weak.lock();
      if (!sequence) return {};  // dropped by its owner: the texture goes with the answer
      using Kind = platform::ServiceValue::Kind;
      if (r.size() < 3 || r[0].kind() != Kind::Number || r[1].kind() != Kind::Number) return {};
      sequence->onTexture(static_cast<int>(r[0].asInteger()), static_cast<int>(r[1].asInteger()),
                          r[2].asObject<platform::Texture>());
      return {};
    });
    self->agent = agent;
    self->callbackindex = index;
  } else {
    ERROR("AsyncTexture: the entry offers no service callback registry, frames will not arrive");
  }
  return self;
}

void AsyncTexture::SetMaxfps(double fps) {
  if (!isFrameRate(fps)) {
    ERROR("SetMaxfps: " + numberText(fps) + " refused, a frame rate is a finite number above 0; the cap stays " +
          numberText(module().MAX_FPS));
    return;
  }
  // Sequences already loaded keep their rate, because SequentialLoad reads the cap once.
  module().MAX_FPS = fps;
}
double AsyncTexture::GetMaxfps() { return module().MAX_FPS; }
bool AsyncTexture::Wait() { return textureloader().Wait(); }
bool AsyncTexture::Clear() { return textureloader().Clear(); }

void AsyncTexture::ReStart() {
  accTime = 0;
  curLoopCount = 0;
  Preloading();
}

// The comparison is false for NaN as well, so NaN becomes 0 like a negative time.
void AsyncTexture::SetAccTime(double seconds) { accTime = seconds > 0 ? seconds : 0; }

// Leaves the loop counters and the callback registration alone: the count can still be read after
// the end, and the object can load again. With texCnt at 0, the next Update finds the end at once.
void AsyncTexture::_Reset() {
  accTime = 0;
  fixedtimespan = 0;
  autoskip = false;
  currentOrder = -1;
  nextOrder = -1;
  lastOrder = -1;
  isLoop = false;
  premul = false;
  keepsource = false;
  textures.clear();
  totalTime = 0;
  texCnt = 0;
  keeptexture = false;
  isLoading = false;
  isPlaying_ = false;
}

// Needs a successful SequentialLoad first, as it throws while texCnt is 0. Above the limit it just
// warns, and onTexture goes on dropping old frames.
void AsyncTexture::TryKeepTexture() {
  if (texCnt == 0) throw OstrelError(kCallAfterLoaded);
  if (texCnt > defined().sequence_animation_keep_max_count) {
    WARNING("path " + rootPath + " have to many texture to keep");
    return;
  }
  keeptexture = true;
}

bool AsyncTexture::SequentialLoad(double fps_, bool loop, int first, const std::string& pattern,
                                  const std::optional<std::string>& alphaPattern, int loopcount) {
  // A rate of 0 or NaN would make the clock's frame index NaN or infinite; refused before anything
  // is set, so the object stays a sequence that ends at its first Update.
  if (!isFrameRate(fps_)) {
    ERROR("image sequence " + pattern + ": frame rate " + numberText(fps_) +
          " refused, a frame rate is a finite number above 0");
    return false;
  }
  const double cap = module().MAX_FPS;
  // Capping slows playback instead of skipping files: 60 frames at 60 fps under a cap of 30 last 2
  // seconds, not 1.
  if (fps_ > cap) fps_ = cap;
  loadcount = 1;
  isLoop = loop;
  fps = fps_;
  fixedtimespan = 1.0 / fps;
  beginid = first;
  // The slash stays with the root, so root + name gives the path back: "a/f_%04d.png" splits into
  // "a/" and "f_%04d.png".
  auto split = [](const std::string& p, std::string& root, std::string& name) {
    const auto slash = p.rfind('/');
    root = slash == std::string::npos ? std::string() : p.substr(0, slash + 1);
    name = slash == std::string::npos ? p : p.substr(slash + 1);
  };
  if (alphaPattern) {
    alpha = true;
    loadcount = 2;
    split(*alphaPattern, alphaRootPath, alphaPathFormat);
    const auto place = findNumberPlaceholder(alphaPathFormat);
    alphaPlaceAt_ = place ? place->at : std::string::npos;
    alphaPlaceLen_ = place ? place->length : 0;
    alphaWidth_ = place ? place->width : 0;
  }
  split(pattern, rootPath, pathFormat);
  const auto place = findNumberPlaceholder(pathFormat);
  placeAt_ = place ? place->at : std::string::npos;
  placeLen_ = place ? place->length : 0;
  width_ = place ? place->width : 0;
  wildcard = place ? pathFormat.substr(0, place->at) + std::string(static_cast<std::size_t>(place->width), '?') +
                         pathFormat.substr(place->at + place->length)
                   : pathFormat;
  const auto found = platform::currentEngine().get<platform::FileSystem>().countFiles(rootPath, wildcard);
  texCnt = static_cast<int>(std::min<std::size_t>(found, std::numeric_limits<int>::max()));
  // Frame numbers must stay ints: -1 means "no frame", and the last one's successor must not
  // overflow.
  if (!framesFit(first, texCnt)) {
    ERROR("image sequence " + pattern + ": first frame " + std::to_string(first) + " refused, its " +
          std::to_string(texCnt) + " frames must be numbered within 0 to " +
          std::to_string(std::numeric_limits<int>::max()));
    texCnt = 0;
    // Cleared along with texCnt so that Update takes its ending branch instead of starting another
    // round.
    isLoop = false;
    return false;
  }
  if (texCnt == 0)
    ERROR("no texture in folder: " + rootPath);
  else
    isPlaying_ = true;
  totalTime = texCnt / fps;
  loopCount = loopcount;
  curLoopCount = 0;
  return texCnt != 0;
}

// Wraps after the last frame: with beginid 1 and 3 files the order is 1, 2, 3, 1.
int AsyncTexture::_GetNextIndex(int k) const {
  return static_cast<long long>(k) + 1 >= static_cast<long long>(beginid) + texCnt ? beginid : k + 1;
}

std::string AsyncTexture::fileOf(const std::string& root, const std::string& format, int k) const {
  // The address tells colour from alpha, so callers must pass the member strings themselves; a
  // copy of pathFormat would be cut at the alpha placeholder's position.
  const bool colour = &format == &pathFormat;
  const std::size_t at = colour ? placeAt_ : alphaPlaceAt_;
  if (at == std::string::npos || at >= format.size()) return root + format;
  const std::size_t length = colour ? placeLen_ : alphaPlaceLen_;
  return root + format.substr(0, at) + paddedNumber(k, colour ? width_ : alphaWidth_) + format.substr(at + length);
}

std::pair<std::string, std::optional<std::string>> AsyncTexture::_GetFileName(int k) const {
  std::pair<std::string, std::optional<std::string>> files{fileOf(rootPath, pathFormat, k), std::nullopt};
  if (alpha) files.second = fileOf(alphaRootPath, alphaPathFormat, k);
  return files;
}

// Builds a new texture from the current frame's file on every call instead of using the held ones,
// and answers 128 by 128 when that fails.
glm::vec2 AsyncTexture::GetSize() const {
  platform::TextureFileDescriptor file;
  file.path = _GetFileName(currentOrder).first;
  file.premultipliedAlpha = premul;
  file.settings.wrapS = file.settings.wrapT = platform::TextureWrap::ClampToBorder;
  file.settings.keepPixels = false;
  auto texture = platform::Texture::create();
  texture->PushMetadata(file);
  if (!texture->CreateResource()) return {128, 128};
  return glm::vec2(texture->GetSize());
}

double AsyncTexture::advanced(double dt) const {
  dt = std::max(0.0, dt);  // a negative step (and NaN) counts as none
  // Without autoskip a step is limited to one frame period, so a slow frame delays the animation
  // but skips no image: at 30 fps a dt of 0.1 adds 0.0333, with autoskip the full 0.1.
  return accTime + ((autoskip || dt < fixedtimespan) ? dt : fixedtimespan);
}

// Uses the same tolerance as frameAt; otherwise frameAt could round up to a frame past the last
// one before the end was noticed.
bool AsyncTexture::reachedEnd(double acc) const { return acc * fps + kFrameTolerance >= texCnt || acc >= totalTime; }

// At 30 fps with beginid 1, a clock of 0.1 gives 3 + 1, frame 4.
int AsyncTexture::frameAt(double acc) const {
  return static_cast<int>(std::floor(acc * fps + kFrameTolerance)) + beginid;
}

// Foretells what Update would count for this dt, through the same helpers and without moving the
// clock.
int AsyncTexture::GetNextLoopCount(double dt) const { return reachedEnd(advanced(dt)) ? curLoopCount + 1 : curLoopCount; }

// One channel is enough; an entry whose two textures are both null does not count.
bool AsyncTexture::held(int k) const {
  auto it = textures.find(k);
  return it != textures.end() && (it->second[0] || it->second[1]);
}

void AsyncTexture::request(int k) {
  auto [rgb, opacity] = _GetFileName(k);
  auto& loader = textureloader();
  loader.CreateTexture(agent, callbackindex, k, RGB_INDEX, rgb, premul, keepsource);
  if (alpha && opacity) loader.CreateTexture(agent, callbackindex, k, ALPHA_INDEX, *opacity, premul, keepsource);
}

AsyncTexture::UpdateResult AsyncTexture::Update(double dt) {
  accTime = advanced(dt);
  if (reachedEnd(accTime)) {
    // Any overshoot is dropped, so a looping sequence restarts exactly on its first frame.
    accTime = 0;
    ++curLoopCount;
    if (!isLoop) {
      UpdateResult ended;
      // The last frame and its textures are copied out before _Reset clears them.
      ended.frame = currentOrder;
      if (auto it = textures.find(currentOrder); it != textures.end()) {
        ended.rgb = it->second[0];
        ended.alpha = it->second[1];
      }
      _Reset();
      return ended;
    }
  }
  const int k = frameAt(accTime);
  // While a load is pending the clock runs on but currentOrder stays, so the next switch may jump
  // over frames.
  if (k != currentOrder && !isLoading) {
    lastOrder = currentOrder;
    currentOrder = k;
    // A frame equal to nextOrder was dealt with at the previous switch and its answer may still be
    // on the way, so it is not asked for twice.
    if (k != nextOrder && !held(k)) {
      isLoading = true;
      request(k);
    }
    nextOrder = _GetNextIndex(k);
    // A one-frame sequence is its own next frame: asked for once.
    if (nextOrder != k && !held(nextOrder)) {
      isLoading = true;
      request(nextOrder);
    }
  }
  UpdateResult result;
  // This is the clock's frame; the textures below may belong to an older one.
  result.frame = k;
  result.playing = true;
  // The previous frame stays visible during a load, which avoids a gap while the new one is
  // missing.
  const int shown = (isLoading && held(lastOrder)) ? lastOrder : currentOrder;
  if (auto it = textures.find(shown); it != textures.end()) {
    result.rgb = it->second[0];
    result.alpha = it->second[1];
  }
  return result;
}

void AsyncTexture::onTexture(int frame, int channel, TexturePtr texture) {
  if (channel != RGB_INDEX && channel != ALPHA_INDEX) return;
  auto& list = textures[frame];
  list[static_cast<std::size_t>(channel - 1)] = std::move(texture);
  const int have = (list[0] ? 1 : 0) + (list[1] ? 1 : 0);
  // With an alpha pattern loadcount is 2, so the first of the two channels to arrive does not yet
  // end the loading.
  if (have < loadcount) return;
  isLoading = false;
  if (keeptexture) return;
  // At most three frames remain: with last 3, current 4 and next 5, frame 2 goes. A late answer
  // outside this window is dropped here right after being stored.
  for (auto it = textures.begin(); it != textures.end();) {
    const int k = it->first;
    if (k != lastOrder && k != currentOrder && k != nextOrder)
      it = textures.erase(it);
    else
      ++it;
  }
}
