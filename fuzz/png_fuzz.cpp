// PNG files: through the engine's reader (readPng, with its cost), then as the product loads an
// image file into a texture: by engine path through the synchronous sequence reader (a one-frame
// sequence, pixels kept), and as the asynchronous texture loader does, colours premultiplied by alpha.
// Input: the file's bytes. A file whose chunk checks (CRC-32) are not right is read as it is and
// then once more with them made right, so that mutations reach past the decoder's checks into the
// header, the image data and the pixel budget.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include <zlib.h>

#include "common/ostrelutility/texturereader.h"
#include "fuzz/support/png_scratch.h"
#include "platform/engine/file_system.h"
#include "platform/engine/png_image.h"
#include "platform/engine/texture.h"
#include "tests/support/world.h"

namespace {

[[noreturn]] void fault(const char* what) {
  std::fprintf(stderr, "png: %s\n", what);
  std::abort();
}

std::uint32_t bigEndian32(const std::string& b, std::size_t at) {
  return (std::uint32_t{static_cast<std::uint8_t>(b[at])} << 24) | (std::uint32_t{static_cast<std::uint8_t>(b[at + 1])} << 16) |
         (std::uint32_t{static_cast<std::uint8_t>(b[at + 2])} << 8) | std::uint32_t{static_cast<std::uint8_t>(b[at + 3])};
}

// The file with the check of every whole chunk after the signature written anew.
std::string withChecksMade(std::string b) {
  std::size_t at = 8;
  while (at <= b.size() && b.size() - at >= 12) {
    const std::uint64_t length = bigEndian32(b, at);
    if (length > b.size() - at - 12) break;
    const auto* typed = reinterpret_cast<const Bytef*>(b.data() + at + 4);
    const auto crc = static_cast<std::uint32_t>(crc32(0, typed, static_cast<uInt>(length + 4)));
    const std::size_t put = at + 8 + static_cast<std::size_t>(length);
    for (int i = 0; i < 4; ++i) b[put + i] = static_cast<char>(crc >> (24 - 8 * i));
    at = put + 4;
  }
  return b;
}

void readOne(std::string_view bytes) {
  const std::size_t size = bytes.size();
  const auto file = fuzzsupport::writeScratch("docs/in.png", bytes);

  platform::PngReadCost cost;
  std::string why;
  const auto image = platform::readPng(file, &why, &cost);
  // What a file may cost: itself and at most the pixel budget's RGBA, whatever its header claims.
  constexpr std::size_t kBudgetBytes = static_cast<std::size_t>(platform::kMaxImagePixels) * 4;
  if (cost.peakBytes < size || cost.peakBytes > size + kBudgetBytes) fault("read cost outside its bounds");
  if (image) {
    if (image->width < 1 || image->height < 1 || image->width > platform::kMaxImageSide ||
        image->height > platform::kMaxImageSide ||
        std::int64_t{image->width} * image->height > platform::kMaxImagePixels)
      fault("image outside the limits");
    if (image->pixels.size() != static_cast<std::size_t>(image->width) * image->height * 4)
      fault("pixels do not match the size");
  } else if (why.empty()) {
    fault("refused without a reason");
  }

  testsupport::World world;
  world.engine().get<platform::FileSystem>().setRoots(
      {fuzzsupport::scratchFolder() / "docs", fuzzsupport::scratchFolder() / "docs",
       fuzzsupport::scratchFolder() / "docs"});

  // The same file by engine path: loaded exactly when the reader takes it, with its pixels.
  TextureReader reader;
  const auto frame = reader.GetTexture("docs:", "in.png", 0, 30, true);
  if (!frame || frame->second != 0 || !frame->first) fault("the one frame is not due");
  const auto& plain = frame->first;
  if (plain->isCreated() != image.has_value()) fault("texture and reader disagree");
  if (image) {
    if (plain->GetSize() != glm::ivec2(image->width, image->height)) fault("texture size differs");
    if (plain->pixels() != image->pixels) fault("texture pixels differ");
    for (const glm::vec2 uv : {glm::vec2(0, 0), glm::vec2(0.5f, 0.5f), glm::vec2(1, 1), glm::vec2(-3, 7)}) {
      const glm::vec4 c = plain->Sample(uv);
      for (int i = 0; i < 4; ++i)
        if (!(c[i] >= 0.0f && c[i] <= 1.0f)) fault("sample outside 0..1");
    }
  } else if (plain->GetSize() != glm::ivec2(0, 0)) {
    fault("an uncreated texture has a size");
  }

  // Premultiplied, as the asynchronous texture loader may ask: no colour channel above its alpha.
  platform::TextureFileDescriptor premul;
  premul.path = "docs:in.png";
  premul.premultipliedAlpha = true;
  premul.settings.wrapS = premul.settings.wrapT = platform::TextureWrap::ClampToBorder;
  auto texture = platform::Texture::create();
  texture->PushMetadata(premul);
  if (texture->CreateResource() != image.has_value()) fault("premultiplied texture and reader disagree");
  const auto& px = texture->pixels();
  for (std::size_t i = 0; i + 3 < px.size(); i += 4)
    if (px[i] > px[i + 3] || px[i + 1] > px[i + 3] || px[i + 2] > px[i + 3]) fault("colour above alpha");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  readOne(bytes);
  const std::string checked = withChecksMade(bytes);
  if (checked != bytes) readOne(checked);
  return 0;
}
