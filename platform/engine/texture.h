#pragma once
// Textures of the engine. A texture object starts empty; a descriptor (an image file, a pixel
// stream for a writable texture, or a texture the host made, by its id) is pushed onto it, then
// CreateResource decodes and keeps its size and, where kept (keep-source), its pixels. An image
// that cannot be read leaves the texture uncreated, size 0x0. Textures may be made on a worker
// thread (with a script state of that engine current) and handed to the script thread.
#include <cstdint>
#include <deque>
#include <filesystem>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/engine/png_image.h"

namespace platform {

enum class TextureUsage { Static, Writable };
enum class PixelFormat { Auto, RGBA8 };
// ClampToBorder: outside the image a lookup gives the border colour.
enum class TextureWrap { Repeat, ClampToEdge, MirroredRepeat, ClampToBorder };
enum class TextureFilter { Nearest, Linear, LinearMipmapLinear };

struct TextureSettings {
  TextureUsage usage = TextureUsage::Static;
  PixelFormat format = PixelFormat::Auto;
  int levels = 1;
  bool mipmap = false;
  TextureWrap wrapS = TextureWrap::ClampToEdge;
  TextureWrap wrapT = TextureWrap::ClampToEdge;
  TextureFilter minFilter = TextureFilter::Linear;
  TextureFilter magFilter = TextureFilter::Linear;
  // Keep the decoded pixels readable after creation (keep-source).
  bool keepPixels = true;
  // What ClampToBorder gives outside the image, channels 0..1.
  glm::vec4 borderColor{0.0f, 0.0f, 0.0f, 0.0f};

  bool operator==(const TextureSettings&) const = default;
};

// Pixels written by the scripts, 8-bit RGBA, (0, 0) the top-left pixel.
class TextureStream {
 public:
  TextureStream(glm::ivec2 size, PixelFormat format = PixelFormat::RGBA8);

  glm::ivec2 size() const { return size_; }
  PixelFormat format() const { return format_; }
  // A pixel outside the stream throws std::out_of_range.
  void SetStreamData(glm::ivec2 pixel, const glm::u8vec4& rgba);
  glm::u8vec4 GetStreamData(glm::ivec2 pixel) const;
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }

 private:
  glm::ivec2 size_;
  PixelFormat format_;
  std::vector<std::uint8_t> pixels_;
};

struct TextureFileDescriptor {
  std::string path;
  TextureSettings settings;
  // The loader's premultiplied-alpha variant: colour channels are multiplied by alpha on load.
  bool premultipliedAlpha = false;
};
// A texture that the host made and owns, by its id, at the size the host gives; no pixels here.
struct TextureHostDescriptor {
  int id = 0;
  glm::ivec2 size{0, 0};
  TextureSettings settings;
};
struct TextureStreamDescriptor {
  std::shared_ptr<TextureStream> stream;
  TextureSettings settings;
};
using TextureDescriptor = std::variant<TextureFileDescriptor, TextureStreamDescriptor, TextureHostDescriptor>;

// The engine's decoded pictures, shared by every texture made from a file of the same bytes with the
// same alpha handling while any of them keeps its pixels: a package naming one picture from many
// meshes or passes holds it, and decodes it, once, not once a mention. Any thread may use it.
//
// Besides, the pictures read lately stay decoded within a budget of bytes, the least recently used
// going first, keyed by the file and the time stamp and size it had when read: a file whose stamp or
// size differs since is read and decoded again. So a looping image sequence decodes each of its
// pictures once while they fit, though no texture holds them between two loops.
class TexturePictures {
 public:
  struct Picture {
    glm::ivec2 size{0, 0};
    std::shared_ptr<const std::vector<std::uint8_t>> pixels;
  };
  // What the kept pictures cost and how reads fared. A hit is a read served without the file's bytes
  // (its stamp and size matched); every other read is a miss, failed and unreadable ones included.
  struct CacheCounts {
    std::uint64_t hits = 0;
    std::uint64_t misses = 0;
    std::size_t pictures = 0;
    std::size_t bytes = 0;  // the kept pictures' pixels
  };
  // 32 MiB: the recorded 180 x 320 clip (60 pictures, 13.2 MiB) with room for a package's own
  // pictures, or nine 720 x 1280 pictures; a small share of a phone's memory.
  static constexpr std::size_t kDefaultBudget = std::size_t{32} << 20;

  // The file's picture: the one kept for its stamp and size, or the one a texture still holds for
  // these bytes, else decoded now. Nothing when the file cannot be read or is no readable PNG; bytes
  // that failed to decode lately fail again at once, so one broken picture named many times is
  // decoded once too.
  std::optional<Picture> read(const std::filesystem::path& file, bool premultipliedAlpha);
  // Decodes tried so far, those that failed included.
  int decodes() const;

  // The bytes of pixels kept at most; a picture larger than the budget is decoded and not kept, and
  // a budget of 0 keeps nothing. A lower budget lets the least recently used pictures go at once.
  void setBudget(std::size_t bytes);
  std::size_t budget() const;
  CacheCounts cacheCounts() const;

  // How many failed pictures are remembered (the oldest is forgotten first).
  static constexpr std::size_t kFailuresKept = 32;

 private:
  // What tells a file changed: its time stamp (nanoseconds) and size.
  struct FileStamp {
    std::int64_t time = 0;
    std::uint64_t size = 0;
    bool operator==(const FileStamp&) const = default;
  };
  static std::optional<FileStamp> stampOf(const std::filesystem::path& file);
  // The picture shared by its bytes, decoded when no texture holds it.
  std::optional<Picture> readShared(std::vector<std::uint8_t> bytes, bool premultipliedAlpha);
  void keep(std::string key, FileStamp stamp, const Picture& picture);
  struct Entry {
    bool premultiplied = false;
    std::vector<std::uint8_t> bytes;
    glm::ivec2 size{0, 0};
    std::weak_ptr<const std::vector<std::uint8_t>> pixels;
  };
  mutable std::mutex mutex_;
  // By a hash of the file's bytes; the bytes themselves decide.
  std::multimap<std::size_t, Entry> entries_;
  struct Failure {
    std::size_t key = 0;
    std::vector<std::uint8_t> bytes;
  };
  std::deque<Failure> failures_;
  int decodes_ = 0;

  struct Kept {
    std::string key;  // the alpha handling, then the file's path
    FileStamp stamp;
    Picture picture;
  };
  // The most recently used first.
  std::list<Kept> kept_;
  std::unordered_map<std::string, std::list<Kept>::iterator> keptByKey_;
  // Both called with the lock held.
  void drop(std::list<Kept>::iterator kept);
  void trimTo(std::size_t budget);
  std::size_t budget_ = kDefaultBudget;
  CacheCounts counts_;
};

class Texture {
 public:
  static std::shared_ptr<Texture> create() { return std::shared_ptr<Texture>(new Texture()); }

  // The descriptor that the next CreateResource uses (a later push replaces an earlier one).
  void PushMetadata(const TextureDescriptor& descriptor) { pending_ = descriptor; }
  template <class Descriptor>
    requires(!std::is_same_v<std::decay_t<Descriptor>, TextureDescriptor>)
  void PushMetadata(Descriptor&& descriptor) {
    pending_.emplace(std::in_place_type<std::decay_t<Descriptor>>, std::forward<Descriptor>(descriptor));
  }
  // Reads the file (through the engine's resource paths), takes the stream or the host's texture.
  // False, with the texture left uncreated, when nothing was pushed, the image cannot be read, or a
  // host texture's size is not positive.
  bool CreateResource();

  bool isCreated() const { return created_; }
  // The size in pixels; (0, 0) until created.
  glm::ivec2 GetSize() const { return size_; }
  // The file it was made from, when made from one.
  const std::optional<std::string>& sourceFile() const { return file_; }
  // The host's id, when it wraps a texture of the host.
  const std::optional<int>& hostTexture() const { return host_id_; }
  // Whether the colours were premultiplied by alpha on load.
  bool premultipliedAlpha() const { return premultiplied_; }
  const TextureSettings& settings() const { return settings_; }
  const std::vector<std::uint8_t>& pixels() const;
  // A kept pixel; out of range or not kept throws std::out_of_range.
  glm::u8vec4 pixel(glm::ivec2 p) const;
  // Filtered lookup at texture coordinates (0, 0) top-left to (1, 1) bottom-right, by the wrap and
  // magnification settings; channels 0..1. A texture without kept pixels gives (0, 0, 0, 0).
  glm::vec4 Sample(glm::vec2 uv) const;

  // Replaces a writable texture's pixels from a stream of the same size; false (nothing changed)
  // for any other texture or size.
  bool ChangeTextureBuffer(const TextureStream& stream);

 private:
  Texture() = default;
  glm::vec4 texel(int x, int y) const;

  std::optional<TextureDescriptor> pending_;
  bool created_ = false;
  glm::ivec2 size_{0, 0};
  std::optional<std::string> file_;
  std::optional<int> host_id_;
  bool premultiplied_ = false;
  TextureSettings settings_;
  // Shared with other textures of the same picture; replaced, never written, by a change.
  std::shared_ptr<const std::vector<std::uint8_t>> pixels_;
};

}  // namespace platform
