/*
 * Builds textures from picture files, host images or script-written streams, and samples their
 * pixels on the CPU. For a file, Texture::CreateResource resolves the path and asks
 * TexturePictures, which looks first for a kept picture with an unchanged file stamp, then for
 * pixels already decoded from equal bytes, and decodes only when both fail. One mutex guards the
 * caches and counters, and it is released during file reads and decoding so that workers do not
 * block each other there. Pixel buffers are shared and constant, so a change of content puts a new
 * buffer in place.
 */
#include "platform/engine/texture.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <string_view>
#include <stdexcept>

#include <sys/stat.h>

#include "platform/engine/file_system.h"
#include "platform/engine/script_state.h"

namespace platform {

TextureStream::TextureStream(glm::ivec2 size, PixelFormat format) : size_(size), format_(format) {
  if (size.x <= 0 || size.y <= 0) throw std::invalid_argument("texture stream size must be positive");
  // Four bytes a pixel, row by row, starting as transparent black.
  pixels_.assign(static_cast<std::size_t>(size.x) * static_cast<std::size_t>(size.y) * 4, 0);
}

void TextureStream::SetStreamData(glm::ivec2 p, const glm::u8vec4& rgba) {
  if (p.x < 0 || p.y < 0 || p.x >= size_.x || p.y >= size_.y) throw std::out_of_range("pixel outside the stream");
  // In a stream 4 pixels wide, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
  std::uint8_t* d = pixels_.data() + (static_cast<std::size_t>(p.y) * size_.x + p.x) * 4;
  d[0] = rgba.r;
  d[1] = rgba.g;
  d[2] = rgba.b;
  d[3] = rgba.a;
}

glm::u8vec4 TextureStream::GetStreamData(glm::ivec2 p) const {
  if (p.x < 0 || p.y < 0 || p.x >= size_.x || p.y >= size_.y) throw std::out_of_range("pixel outside the stream");
  const std::uint8_t* d = pixels_.data() + (static_cast<std::size_t>(p.y) * size_.x + p.x) * 4;
  return {d[0], d[1], d[2], d[3]};
}

// Anything but a regular file has no stamp, and a picture without a stamp is never kept.
std::optional<TexturePictures::FileStamp> TexturePictures::stampOf(const std::filesystem::path& file) {
  // One query gives the type, time and size of one moment; separate ones could straddle a write.
  struct stat st;
  if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return FileStamp{static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
                   static_cast<std::uint64_t>(st.st_size)};
}

std::optional<TexturePictures::Picture> TexturePictures::read(const std::filesystem::path& file, bool premultipliedAlpha) {
  // The alpha mode is part of the key because the two modes yield different pixels for the same
  // file.
  std::string key = (premultipliedAlpha ? "premultiplied:" : "straight:") + file.string();
  bool keeping = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    keeping = budget_ > 0;
    // With a budget of 0 nothing is looked up, so the read counts as a miss straight away.
    if (!keeping) ++counts_.misses;
  }
  std::optional<FileStamp> before;
  if (keeping) {
    before = stampOf(file);
    std::lock_guard<std::mutex> lock(mutex_);
    if (auto found = keptByKey_.find(key); found != keptByKey_.end()) {
      if (before && found->second->stamp == *before) {
        // Moves the picture to the front as the most recently used. splice leaves list iterators
        // valid, so the one stored in keptByKey_ still points to it.
        kept_.splice(kept_.begin(), kept_, found->second);
        ++counts_.hits;
        return found->second->picture;
      }
      // Changed or gone since: that picture is no longer the file's.
      drop(found->second);
    }
    ++counts_.misses;
  }
  std::optional<std::vector<std::uint8_t>> bytes = readFileBytes(file);
  if (!bytes) return std::nullopt;
  const std::size_t length = bytes->size();
  std::optional<Picture> picture = readShared(std::move(*bytes), premultipliedAlpha);
  // Kept only when the file stood still while it was read, so the stamp names what was decoded.
  if (picture && before && before->size == length && stampOf(file) == before) keep(std::move(key), *before, *picture);
  return picture;
}

// Shares pixels by content, so two paths with identical bytes get one buffer as long as somebody
// still holds it.
std::optional<TexturePictures::Picture> TexturePictures::readShared(std::vector<std::uint8_t> bytes, bool premultipliedAlpha) {
  const std::size_t key = std::hash<std::string_view>{}(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto [it, end] = entries_.equal_range(key); it != end; ++it)
      if (it->second.premultiplied == premultipliedAlpha && it->second.bytes == bytes)
        if (auto held = it->second.pixels.lock()) return Picture{it->second.size, std::move(held)};
    for (const Failure& f : failures_)
      if (f.key == key && f.bytes == bytes) return std::nullopt;
  }
  // Decoded outside the lock: workers may decode different pictures at once.
  std::optional<RgbaImage> image = readPngBytes(bytes);
  if (!image) {
    std::lock_guard<std::mutex> lock(mutex_);
    ++decodes_;
    failures_.push_back({key, std::move(bytes)});
    // The oldest failure goes first, which bounds the memory held by undecodable bytes.
    if (failures_.size() > kFailuresKept) failures_.pop_front();
    return std::nullopt;
  }
  if (premultipliedAlpha) {
    auto& px = image->pixels;
    for (std::size_t i = 0; i + 3 < px.size(); i += 4)
      for (std::size_t c = 0; c < 3; ++c) px[i + c] = static_cast<std::uint8_t>((px[i + c] * px[i + 3] + 127) / 255);
  }
  Picture picture{{image->width, image->height}, std::make_shared<const std::vector<std::uint8_t>>(std::move(image->pixels))};
  std::lock_guard<std::mutex> lock(mutex_);
  ++decodes_;
  // Pictures nobody holds any more go, so what is kept follows what is in use.
  std::erase_if(entries_, [](const auto& e) { return e.second.pixels.expired(); });
  // The entry does not keep the pixels alive; only textures, kept pictures and other holders do.
  entries_.emplace(key, Entry{premultipliedAlpha, std::move(bytes), picture.size, picture.pixels});
  return picture;
}

// Takes the mutex itself, so it must not be called with the lock held. A picture larger than the
// whole budget is turned away at once, as it would otherwise push out all the others before going
// itself.
void TexturePictures::keep(std::string key, FileStamp stamp, const Picture& picture) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (picture.pixels->size() > budget_) return;
  // Another worker may have read the same file meanwhile: the later read stands.
  if (auto found = keptByKey_.find(key); found != keptByKey_.end()) drop(found->second);
  kept_.push_front(Kept{key, stamp, picture});
  keptByKey_.emplace(std::move(key), kept_.begin());
  counts_.bytes += picture.pixels->size();
  trimTo(budget_);
}

// The caller holds the mutex. The map entry is erased before the list node, because the key used
// for the erase lives in that node.
void TexturePictures::drop(std::list<Kept>::iterator kept) {
  counts_.bytes -= kept->picture.pixels->size();
  keptByKey_.erase(kept->key);
  kept_.erase(kept);
}

// The caller holds the mutex. The least recently used pictures sit at the back and go first: with
// a budget of 100, 60 bytes in front and 50 behind, the 50 are dropped.
void TexturePictures::trimTo(std::size_t budget) {
  while (counts_.bytes > budget && !kept_.empty()) drop(std::prev(kept_.end()));
}

void TexturePictures::setBudget(std::size_t bytes) {
  std::lock_guard<std::mutex> lock(mutex_);
  budget_ = bytes;
  trimTo(budget_);
}

std::size_t TexturePictures::budget() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return budget_;
}

TexturePictures::CacheCounts TexturePictures::cacheCounts() const {
  std::lock_guard<std::mutex> lock(mutex_);
  CacheCounts counts = counts_;
  counts.pictures = kept_.size();
  return counts;
}

int TexturePictures::decodes() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return decodes_;
}

const std::vector<std::uint8_t>& Texture::pixels() const {
  static const std::vector<std::uint8_t> none;
  return pixels_ ? *pixels_ : none;
}

// The queued descriptor is used up even on failure, but each failing path returns before touching
// the other fields, so an earlier resource stays intact.
bool Texture::CreateResource() {
  if (!pending_) return false;
  TextureDescriptor descriptor = std::move(*pending_);
  pending_.reset();
  if (auto* file = std::get_if<TextureFileDescriptor>(&descriptor)) {
    std::optional<TexturePictures::Picture> picture;
    if (hasCurrentState())
      if (auto resolved = currentEngine().get<FileSystem>().resolve(file->path))
        picture = currentEngine().get<TexturePictures>().read(*resolved, file->premultipliedAlpha);
    if (!picture) return false;
    created_ = true;
    size_ = picture->size;
    file_ = file->path;
    host_id_.reset();
    premultiplied_ = file->premultipliedAlpha;
    settings_ = file->settings;
    // Without keepPixels the texture still knows its size, but pixel() throws and Sample answers
    // zero.
    if (settings_.keepPixels) pixels_ = std::move(picture->pixels);
    else pixels_.reset();
    return true;
  }
  if (auto* host = std::get_if<TextureHostDescriptor>(&descriptor)) {
    if (host->size.x <= 0 || host->size.y <= 0) return false;
    created_ = true;
    size_ = host->size;
    file_.reset();
    host_id_ = host->id;
    premultiplied_ = false;
    settings_ = host->settings;
    // A host image brings only an id and a size, so there are no pixels to read on the CPU.
    pixels_.reset();
    return true;
  }
  auto& fromStream = std::get<TextureStreamDescriptor>(descriptor);
  if (!fromStream.stream) return false;
  created_ = true;
  size_ = fromStream.stream->size();
  file_.reset();
  host_id_.reset();
  premultiplied_ = false;
  settings_ = fromStream.settings;
  // Copies the pixels, so later writes to the stream do not show in the texture.
  pixels_ = std::make_shared<const std::vector<std::uint8_t>>(fromStream.stream->pixels());
  return true;
}

glm::u8vec4 Texture::pixel(glm::ivec2 p) const {
  if (pixels().empty() || p.x < 0 || p.y < 0 || p.x >= size_.x || p.y >= size_.y)
    throw std::out_of_range("pixel outside the texture");
  const std::uint8_t* d = pixels_->data() + (static_cast<std::size_t>(p.y) * size_.x + p.x) * 4;
  return {d[0], d[1], d[2], d[3]};
}

namespace {
// Maps any texel index into 0 to n - 1, or to -1 for the border colour. With n = 4, index -1
// becomes 3 under Repeat and 0 under MirroredRepeat, and index 4 becomes 0 and 3. The second
// modulo is needed because % keeps the sign of a negative index.
int wrapIndex(int i, int n, TextureWrap wrap) {
  switch (wrap) {
    case TextureWrap::ClampToEdge: return std::clamp(i, 0, n - 1);
    case TextureWrap::ClampToBorder: return i < 0 || i >= n ? -1 : i;
    case TextureWrap::Repeat: return ((i % n) + n) % n;
    case TextureWrap::MirroredRepeat: {
      const int period = 2 * n;
      int m = ((i % period) + period) % period;
      return m < n ? m : period - 1 - m;
    }
  }
  return 0;
}
}  // namespace

// Needs pixels to be present; Sample checks that before calling.
glm::vec4 Texture::texel(int x, int y) const {
  x = wrapIndex(x, size_.x, settings_.wrapS);
  y = wrapIndex(y, size_.y, settings_.wrapT);
  if (x < 0 || y < 0) return settings_.borderColor;
  const std::uint8_t* d = pixels_->data() + (static_cast<std::size_t>(y) * size_.x + x) * 4;
  return glm::vec4(d[0], d[1], d[2], d[3]) / 255.0f;
}

glm::vec4 Texture::Sample(glm::vec2 uv) const {
  if (pixels().empty()) return glm::vec4(0.0f);
  // Texel centres lie at half positions: at width 4, u = 0.25 gives fx = 0.5, an equal blend of
  // texels 0 and 1. The nearest filter adds the half back and picks texel 1.
  const float fx = uv.x * static_cast<float>(size_.x) - 0.5f;
  const float fy = uv.y * static_cast<float>(size_.y) - 0.5f;
  if (settings_.magFilter == TextureFilter::Nearest)
    return texel(static_cast<int>(std::floor(fx + 0.5f)), static_cast<int>(std::floor(fy + 0.5f)));
  const int x0 = static_cast<int>(std::floor(fx));
  const int y0 = static_cast<int>(std::floor(fy));
  const float tx = fx - static_cast<float>(x0);
  const float ty = fy - static_cast<float>(y0);
  const glm::vec4 top = texel(x0, y0) * (1 - tx) + texel(x0 + 1, y0) * tx;
  const glm::vec4 bottom = texel(x0, y0 + 1) * (1 - tx) + texel(x0 + 1, y0 + 1) * tx;
  return top * (1 - ty) + bottom * ty;
}

bool Texture::ChangeTextureBuffer(const TextureStream& stream) {
  if (!created_ || settings_.usage != TextureUsage::Writable || stream.size() != size_) return false;
  // Swaps in a new buffer instead of writing into the old one, which the picture cache or other
  // textures may share.
  pixels_ = std::make_shared<const std::vector<std::uint8_t>>(stream.pixels());
  return true;
}

}  // namespace platform
