#include "common/ostrelutility/texturereader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "common/core/utility.h"
#include "common/ostrelutility/asynctexture/asynctexture.h"
#include "platform/engine/file_system.h"
#include "platform/engine/script_state.h"

namespace {

// The number placeholder of a file pattern: a per cent sign, digits and "d".
struct Placeholder {
  std::string prefix, suffix;
  int width = 1;  // "%0Nd" gives N, "%d" 1
};

std::optional<Placeholder> splitPattern(const std::string& pattern) {
  for (std::size_t at = pattern.find('%'); at != std::string::npos; at = pattern.find('%', at + 1)) {
    std::size_t i = at + 1;
    std::string digits;
    while (i < pattern.size() && pattern[i] >= '0' && pattern[i] <= '9' && digits.size() < 3) digits += pattern[i++];
    if (i >= pattern.size() || pattern[i] != 'd') continue;
    Placeholder p{pattern.substr(0, at), pattern.substr(i + 1), 1};
    if (digits.size() > 1 && digits[0] == '0') p.width = std::clamp(std::stoi(digits.substr(1)), 1, 64);
    return p;
  }
  return std::nullopt;
}

std::string padded(int k, std::size_t width) {
  char buffer[80];
  std::snprintf(buffer, sizeof buffer, "%0*d", static_cast<int>(std::min<std::size_t>(width, 64)), k);
  return buffer;
}

// As the image sequences judge frame boundaries: within a millionth of a frame.
constexpr double kFrameTolerance = 1e-6;

}  // namespace

void TextureReader::ReStart() {
  curLoopCount = 0;
  accTimes.clear();
}

std::shared_ptr<platform::Texture> TextureReader::load(const std::string& file) {
  platform::TextureFileDescriptor d;
  d.path = file;
  d.settings.usage = platform::TextureUsage::Static;
  d.settings.format = platform::PixelFormat::Auto;
  d.settings.wrapS = d.settings.wrapT = platform::TextureWrap::ClampToEdge;
  d.settings.minFilter = d.settings.magFilter = platform::TextureFilter::Linear;
  auto texture = platform::Texture::create();
  texture->PushMetadata(d);
  texture->CreateResource();
  return texture;
}

std::optional<std::pair<std::shared_ptr<platform::Texture>, int>> TextureReader::GetTexture(
    const std::string& rootPath, const std::string& pathFormat, double deltaT, double fps, bool isLoop, int beginid) {
  // A rate of 0, NaN or infinity makes the frame index NaN, a negative one runs before the first
  // frame: refused before any clock or count is made.
  if (!isFrameRate(fps)) {
    ERROR("TextureReader " + rootPath + "/" + pathFormat + ": frame rate " + numberText(fps) +
          " refused, a frame rate is a finite number above 0");
    return std::nullopt;
  }
  auto& files = platform::currentEngine().get<platform::FileSystem>();
  const auto place = splitPattern(pathFormat);
  // The name of frame k, and the wildcard of every frame.
  std::size_t width = place ? static_cast<std::size_t>(place->width) : 0;
  if (place) {
    // The first name that exists fixes the width of the numbers: the number as it is, then with
    // leading zeros to 2, 3, ... 9 characters.
    const std::string plain = std::to_string(beginid);
    auto exists = [&](const std::string& number) {
      return files.exists(platform::FileSystem::joinPath(rootPath, place->prefix + number + place->suffix));
    };
    std::size_t probed = exists(plain) ? plain.size() : 0;
    for (std::size_t w = 2; probed == 0 && w <= 9; ++w)
      if (exists(padded(beginid, w))) probed = std::max(w, plain.size());
    if (probed) width = probed;
  }
  auto nameOf = [&](int k) {
    return place ? place->prefix + padded(k, width) + place->suffix : pathFormat;
  };
  const std::string wildcard = place ? place->prefix + std::string(width, '?') + place->suffix : pathFormat;
  const std::string key = rootPath + "/" + wildcard;

  auto count = texTureCnts.find(key);
  if (count == texTureCnts.end()) {
    const auto found = files.countFiles(rootPath, wildcard);
    count = texTureCnts.emplace(key, static_cast<int>(std::min<std::size_t>(found, std::numeric_limits<int>::max())))
                .first;
  }
  // The frame numbers and the one after the last must stay ints.
  if (!framesFit(beginid, count->second)) {
    ERROR("TextureReader " + key + ": first frame " + std::to_string(beginid) + " refused, its " +
          std::to_string(count->second) + " frames must be numbered within 0 to " +
          std::to_string(std::numeric_limits<int>::max()));
    return std::nullopt;
  }
  auto clock = accTimes.try_emplace(key, 0.0).first;

  // At most one frame per call: a longer step moves the clock by one frame period.
  const double step = std::max(0.0, deltaT);
  double& acc = clock->second;
  if (std::floor((acc + step) * fps) - std::floor(acc * fps) > 1)
    acc += 1.0 / fps;
  else
    acc += step;
  if (acc * fps + kFrameTolerance >= count->second) {
    acc = 0;
    ++curLoopCount;
    if (!isLoop) return std::nullopt;
  }
  const int k = static_cast<int>(std::floor(acc * fps + kFrameTolerance)) + beginid;
  auto& loaded = textures[key];
  auto it = loaded.find(k);
  if (it != loaded.end()) {
    const bool last = k == beginid + (count->second - 1) || k == std::numeric_limits<int>::max();
    if (!last && !loaded.count(k + 1))
      loaded.emplace(k + 1, load(platform::FileSystem::joinPath(rootPath, nameOf(k + 1))));
    return std::make_pair(it->second, k);
  }
  auto texture = load(platform::FileSystem::joinPath(rootPath, nameOf(k)));
  loaded.emplace(k, texture);
  return std::make_pair(texture, k);
}
