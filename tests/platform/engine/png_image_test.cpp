// The PNG reader: a header is believed only as far as the file's compressed data can back it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <png.h>
#include <zlib.h>

#include "platform/engine/png_image.h"
#include "tests/support/folder_world.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

void put32(Bytes& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void chunk(Bytes& out, const char* type, const Bytes& data) {
  put32(out, static_cast<std::uint32_t>(data.size()));
  Bytes typed(type, type + 4);
  typed.insert(typed.end(), data.begin(), data.end());
  out.insert(out.end(), typed.begin(), typed.end());
  put32(out, static_cast<std::uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
}

Bytes deflated(const Bytes& raw) {
  uLongf size = compressBound(raw.size());
  Bytes out(size);
  EXPECT_EQ(compress2(out.data(), &size, raw.data(), raw.size(), 9), Z_OK);
  out.resize(size);
  return out;
}

// A well-formed file (valid checks, an IDAT and an IEND) whose image data is `raw` inflated.
Bytes png(std::uint32_t width, std::uint32_t height, int bitDepth, int colorType, const Bytes& raw) {
  Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  Bytes ihdr;
  put32(ihdr, width);
  put32(ihdr, height);
  ihdr.insert(ihdr.end(), {static_cast<std::uint8_t>(bitDepth), static_cast<std::uint8_t>(colorType), 0, 0, 0});
  chunk(out, "IHDR", ihdr);
  chunk(out, "IDAT", deflated(raw));
  chunk(out, "IEND", {});
  return out;
}

fs::path write(const testsupport::FolderWorld& w, const std::string& name, const Bytes& bytes) {
  w.write("docs/" + name, std::string(bytes.begin(), bytes.end()));
  return w.docs() / name;
}

// The pixels as libpng's own whole-image read gives them.
std::optional<platform::RgbaImage> plainRead(const fs::path& file) {
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, file.c_str())) return std::nullopt;
  img.format = PNG_FORMAT_RGBA;
  platform::RgbaImage out;
  out.width = static_cast<int>(img.width);
  out.height = static_cast<int>(img.height);
  out.pixels.resize(PNG_IMAGE_SIZE(img));
  const bool ok = png_image_finish_read(&img, nullptr, out.pixels.data(), 0, nullptr) != 0;
  png_image_free(&img);
  if (!ok) return std::nullopt;
  return out;
}

TEST(PngImage, HeaderClaimingMoreThanItsDataFailsBeforeItsPixels) {
  testsupport::FolderWorld w;
  struct Case {
    const char* name;
    std::uint32_t width, height;
    int bitDepth, colorType;
    Bytes raw;  // the image data the file actually holds
    bool cutChunk = false;  // the image data chunk claims 2 GiB and the file ends inside it
  };
  // Four filtered rows of a 4096-wide RGBA image: 64 KiB that compress to a few hundred bytes.
  const Bytes fourRows(4 * (1 + 4096 * 4), 0);
  const Case cases[] = {
      {"empty.png", 4096, 4096, 8, PNG_COLOR_TYPE_RGB_ALPHA, {}},  // 65 bytes claiming 64 MiB
      {"one_bit.png", 4096, 4096, 1, PNG_COLOR_TYPE_GRAY, {}},
      {"rows.png", 4096, 4096, 8, PNG_COLOR_TYPE_RGB_ALPHA, fourRows},
      {"cut.png", 4096, 4096, 8, PNG_COLOR_TYPE_RGB_ALPHA, fourRows, true},
  };
  for (const Case& c : cases) {
    Bytes file = png(c.width, c.height, c.bitDepth, c.colorType, c.raw);
    if (c.cutChunk) {
      constexpr std::size_t idat = 8 + 25;  // signature and header chunk
      const std::uint32_t present = (std::uint32_t{file[idat]} << 24) | (std::uint32_t{file[idat + 1]} << 16) |
                                    (std::uint32_t{file[idat + 2]} << 8) | file[idat + 3];
      file.resize(idat + 8 + present);
      file[idat] = 0x7f;
      file[idat + 1] = file[idat + 2] = file[idat + 3] = 0xff;
    }
    platform::PngReadCost cost;
    std::string why;
    EXPECT_FALSE(platform::readPng(write(w, c.name, file), &why, &cost)) << c.name;
    EXPECT_NE(why.find("cannot hold"), std::string::npos) << c.name << ": " << why;
    // The file was read; no pixels were.
    EXPECT_GE(cost.peakBytes, file.size()) << c.name;
    EXPECT_LT(cost.peakBytes, 64u * 1024) << c.name;
  }
  // The side limit still holds before anything else.
  platform::PngReadCost cost;
  std::string why;
  EXPECT_FALSE(platform::readPng(write(w, "wide.png", png(16385, 1, 8, PNG_COLOR_TYPE_GRAY, Bytes(16386, 0))), &why,
                                 &cost));
  EXPECT_NE(why.find("larger than 16384 pixels a side"), std::string::npos) << why;
  // 65 bytes claiming 1 GiB of RGBA: the pixel budget refuses it before its data is weighed.
  const Bytes square = png(16384, 16384, 8, PNG_COLOR_TYPE_RGB_ALPHA, {});
  EXPECT_FALSE(platform::readPng(write(w, "square.png", square), &why, &cost));
  EXPECT_NE(why.find("16384 x 16384 pixels is over"), std::string::npos) << why;
  EXPECT_EQ(cost.peakBytes, square.size());
}

TEST(PngImage, ImagesOverThePixelBudgetFailBeforeTheirPixelsEvenWhenTheirDataIsThere) {
  testsupport::FolderWorld w;
  // One-bit rows of zeros: every file's data genuinely inflates to the rows it claims, so only the
  // pixel budget stands between a few kilobytes and their RGBA (16384 x 16384 would be 1 GiB).
  auto oneBit = [](std::uint32_t width, std::uint32_t height) {
    const Bytes raw(std::size_t{height} * (1 + (width + 7) / 8), 0);
    return png(width, height, 1, PNG_COLOR_TYPE_GRAY, raw);
  };
  struct Case {
    const char* name;
    std::uint32_t width, height;
    bool loads;
  };
  const Case cases[] = {
      {"square.png", 16384, 16384, false},
      {"strip.png", 16384, 1025, false},  // one row over 4096 x 4096
      {"over.png", 4097, 4096, false},
      {"budget.png", 4096, 4096, true},
      {"tall.png", 1024, 16384, true},
  };
  for (const Case& c : cases) {
    const Bytes file = oneBit(c.width, c.height);
    ASSERT_LT(file.size(), 64u * 1024) << c.name;
    platform::PngReadCost cost;
    std::string why;
    auto image = platform::readPng(write(w, c.name, file), &why, &cost);
    if (!c.loads) {
      EXPECT_FALSE(image) << c.name;
      EXPECT_NE(why.find("pixels is over 16777216 pixels"), std::string::npos) << c.name << ": " << why;
      EXPECT_LT(cost.peakBytes, 64u * 1024) << c.name;
      continue;
    }
    ASSERT_TRUE(image) << c.name << ": " << why;
    EXPECT_EQ(image->width, static_cast<int>(c.width));
    EXPECT_EQ(image->height, static_cast<int>(c.height));
    EXPECT_EQ(image->pixels.size(), std::size_t{c.width} * c.height * 4);
    EXPECT_EQ(image->pixels[0], 0);
    EXPECT_EQ(image->pixels.back(), 255);
  }
}

TEST(PngImage, DataThatInflatesAsFarAsDeflateGoesStillLoads) {
  testsupport::FolderWorld w;
  // One colour compresses far; the RGBA pixels are 4 to 32 times the inflated data, so only the
  // stored bits may be weighed against the compressed size. `misweighed` is what a reader weighing
  // the decoded pixels (8 bits) or a byte a pixel (1 bit) would take for the inflated size.
  struct Case {
    const char* name;
    int bitDepth;
    std::size_t rowBytes;
    std::uint8_t fill, expected;
    std::size_t misweighed;
  };
  constexpr int side = 2048;
  constexpr std::size_t pixels = std::size_t{side} * side;
  for (const Case& c : {Case{"gray8.png", 8, side, 0x80, 0x80, pixels * 4}, Case{"gray1.png", 1, side / 8, 0xff, 0xff, pixels}}) {
    Bytes raw;
    for (int y = 0; y < side; ++y) {
      raw.push_back(0);  // no filter
      raw.insert(raw.end(), c.rowBytes, c.fill);
    }
    const Bytes file = png(side, side, c.bitDepth, PNG_COLOR_TYPE_GRAY, raw);
    ASSERT_GT(c.misweighed, 1032 * file.size()) << c.name;  // such a reader would refuse it
    platform::PngReadCost cost;
    std::string why;
    auto image = platform::readPng(write(w, c.name, file), &why, &cost);
    ASSERT_TRUE(image) << c.name << ": " << why;
    ASSERT_EQ(image->pixels.size(), pixels * 4);
    EXPECT_EQ(image->pixels[0], c.expected);
    EXPECT_EQ(image->pixels[image->pixels.size() - 2], c.expected);
    EXPECT_EQ(image->pixels.back(), 255);
    // The cost counts the pixels.
    EXPECT_GE(cost.peakBytes, image->pixels.size() + file.size()) << c.name;
  }
}

TEST(PngImage, EveryShippedImageReadsAsLibpngReadsItWhole) {
  const fs::path assets = fs::path(__FILE__).parent_path().parent_path().parent_path().parent_path() / "assets";
  int seen = 0;
  for (const auto& entry : fs::recursive_directory_iterator(assets)) {
    if (entry.path().extension() != ".png") continue;
    ++seen;
    std::string why;
    auto ours = platform::readPng(entry.path(), &why);
    auto plain = plainRead(entry.path());
    ASSERT_TRUE(plain) << entry.path();
    ASSERT_TRUE(ours) << entry.path() << ": " << why;
    EXPECT_EQ(ours->width, plain->width) << entry.path();
    EXPECT_EQ(ours->height, plain->height) << entry.path();
    EXPECT_EQ(ours->pixels, plain->pixels) << entry.path();
  }
  EXPECT_GT(seen, 10);
}

TEST(PngImage, ChunksCutOffBeforeTheImageDataFailBeforeTheDecoderSetsThemAside) {
  testsupport::FolderWorld w;
  // The decoder sets aside the length a chunk claims before reading it: 1 GiB for 10 bytes here.
  const Bytes whole = png(4, 4, 8, PNG_COLOR_TYPE_GRAY, Bytes(4 * 5, 0));
  constexpr std::size_t afterHeader = 8 + 25;
  const std::size_t beforeEnd = whole.size() - 12;
  auto cutChunk = [](Bytes file, const char* type) {
    put32(file, 1u << 30);
    file.insert(file.end(), type, type + 4);
    file.insert(file.end(), 10, 'x');
    return file;
  };
  for (const char* type : {"tEXt", "zTXt", "iTXt", "sCAL", "pCAL", "sPLT", "eXIf", "PLTE", "prVt"}) {
    const Bytes file = cutChunk(Bytes(whole.begin(), whole.begin() + afterHeader), type);
    platform::PngReadCost cost;
    std::string why;
    EXPECT_FALSE(platform::readPng(write(w, "cut.png", file), &why, &cost)) << type;
    EXPECT_EQ(why, std::string("chunk ") + type + " of 1073741824 bytes is cut off after 10") << type;
    EXPECT_EQ(cost.peakBytes, file.size()) << type;
    // After the image data the decoder reads no further: such a file loads as it did.
    auto image = platform::readPng(write(w, "tail.png", cutChunk(Bytes(whole.begin(), whole.begin() + beforeEnd), type)),
                                   &why);
    ASSERT_TRUE(image) << type << ": " << why;
    EXPECT_EQ(image->pixels.size(), 4u * 4 * 4);
  }
  // Not a PNG at all: the decoder's own reason, whatever its bytes look like as chunks.
  Bytes notPng = cutChunk(Bytes(whole.begin(), whole.begin() + afterHeader), "tEXt");
  notPng[1] = 'Q';
  std::string why;
  EXPECT_FALSE(platform::readPng(write(w, "other.png", notPng), &why));
  EXPECT_EQ(why.find("chunk"), std::string::npos) << why;
  EXPECT_FALSE(why.empty());
}

TEST(PngImage, FoldersAreRefusedBeforeAnyByteIsHeld) {
  testsupport::FolderWorld w;
  // A folder opens as a stream and seeks to an end its file system makes up (ext4: 2^63 - 1).
  fs::create_directories(w.docs() / "page.png");
  for (const fs::path& folder : {w.docs(), w.docs() / "page.png"}) {
    platform::PngReadCost cost;
    cost.peakBytes = 99;
    std::string why;
    EXPECT_FALSE(platform::readPng(folder, &why, &cost)) << folder;
    EXPECT_EQ(why, "not a regular file") << folder;
    EXPECT_EQ(cost.peakBytes, 0u) << folder;
  }
  // A file beside them still reads.
  const Bytes file = png(2, 2, 8, PNG_COLOR_TYPE_GRAY, Bytes(2 * 3, 0));
  auto image = platform::readPng(write(w, "page.png/inside.png", file));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->pixels.size(), 16u);
}

TEST(PngImage, WrittenImagesReadBackAndBrokenFilesSayWhy) {
  testsupport::FolderWorld w;
  platform::RgbaImage image;
  image.width = 3;
  image.height = 2;
  for (int i = 0; i < 6; ++i) image.pixels.insert(image.pixels.end(), {std::uint8_t(i * 40), 7, 200, std::uint8_t(255 - i)});
  ASSERT_TRUE(platform::writePng(w.docs() / "small.png", image));
  auto back = platform::readPng(w.docs() / "small.png");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->pixels, image.pixels);

  std::string why;
  EXPECT_FALSE(platform::readPng(w.docs() / "none.png", &why));
  EXPECT_EQ(why, "No such file or directory");
  w.write("docs/text.png", "not a png");
  EXPECT_FALSE(platform::readPng(w.docs() / "text.png", &why));
  EXPECT_FALSE(why.empty());
  // Cut inside the image data: the data present backs the header, the decode then fails.
  const Bytes whole = png(64, 64, 8, PNG_COLOR_TYPE_RGB_ALPHA, Bytes(64 * (1 + 64 * 4), 9));
  EXPECT_FALSE(platform::readPng(write(w, "cut.png", Bytes(whole.begin(), whole.end() - 16)), &why));
  EXPECT_FALSE(why.empty());
}

}  // namespace
