// Decoded pictures kept within a budget of bytes, least recently used out, keyed by the file's
// stamp and size.
#include "platform/engine/texture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/resources.h"

namespace {

namespace fs = std::filesystem;
using platform::TexturePictures;

class PictureCache : public ::testing::Test {
 protected:
  TexturePictures& pictures() { return w.engine().get<TexturePictures>(); }
  fs::path file(const std::string& name) const { return w.base() / "docs" / name; }
  // A 4 x 4 picture: 64 bytes of pixels.
  void write(const std::string& name, glm::u8vec4 color, int width = 4, int height = 4) {
    w.writePng("docs:" + name, width, height, color);
  }
  // Reads and lets go of the picture, so that only the budget can keep it.
  std::optional<glm::u8vec4> firstPixel(const std::string& name, bool premultiplied = false) {
    auto picture = pictures().read(file(name), premultiplied);
    if (!picture) return std::nullopt;
    const auto& px = *picture->pixels;
    return glm::u8vec4(px[0], px[1], px[2], px[3]);
  }
  std::uint64_t hits() { return pictures().cacheCounts().hits; }
  std::uint64_t misses() { return pictures().cacheCounts().misses; }

  testsupport::ResourceWorld w;
};

TEST_F(PictureCache, ALoopOfPicturesDecodesEachOnceWhileTheyFit) {
  EXPECT_EQ(pictures().budget(), TexturePictures::kDefaultBudget);
  EXPECT_LE(TexturePictures::kDefaultBudget, std::size_t{64} << 20);
  const std::vector<std::string> names = {"f1.png", "f2.png", "f3.png"};
  for (std::size_t i = 0; i < names.size(); ++i) write(names[i], {static_cast<std::uint8_t>(10 * (i + 1)), 0, 0, 255});
  for (int loop = 0; loop < 3; ++loop)
    for (std::size_t i = 0; i < names.size(); ++i)
      EXPECT_EQ(firstPixel(names[i]), glm::u8vec4(10 * (i + 1), 0, 0, 255)) << names[i] << " loop " << loop;
  const auto counts = pictures().cacheCounts();
  EXPECT_EQ(pictures().decodes(), 3);
  EXPECT_EQ(counts.misses, 3u);
  EXPECT_EQ(counts.hits, 6u);
  EXPECT_EQ(counts.pictures, 3u);
  EXPECT_EQ(counts.bytes, 3u * 64u);

  // A hit gives the very pixels kept, and the alpha handling is part of the key.
  auto a = pictures().read(file("f1.png"), false);
  auto b = pictures().read(file("f1.png"), false);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->pixels, b->pixels);
  EXPECT_EQ(a->size, glm::ivec2(4, 4));
  write("half.png", {200, 100, 50, 128});
  EXPECT_EQ(firstPixel("half.png", true), glm::u8vec4(100, 50, 25, 128));
  EXPECT_EQ(firstPixel("half.png", false), glm::u8vec4(200, 100, 50, 128));
  EXPECT_EQ(firstPixel("half.png", true), glm::u8vec4(100, 50, 25, 128));
  EXPECT_EQ(pictures().decodes(), 5);
}

TEST_F(PictureCache, TheLeastRecentlyUsedPictureGoesFirstUnderTheBudget) {
  // Distinct pictures, so that no read is served by another file's bytes.
  write("a.png", {1, 2, 3, 255});
  write("b.png", {7, 8, 9, 255});
  write("c.png", {10, 11, 12, 255});
  pictures().setBudget(2 * 64);
  firstPixel("a.png");
  firstPixel("b.png");
  firstPixel("a.png");  // a is now used more lately than b
  EXPECT_EQ(hits(), 1u);
  firstPixel("c.png");  // b goes
  EXPECT_EQ(pictures().cacheCounts().bytes, 2u * 64u);
  const int decoded = pictures().decodes();
  firstPixel("a.png");
  firstPixel("c.png");
  EXPECT_EQ(hits(), 3u) << "a and c stayed";
  EXPECT_EQ(pictures().decodes(), decoded);
  firstPixel("b.png");  // back, and a (used before c) goes for it
  EXPECT_EQ(pictures().decodes(), decoded + 1);
  firstPixel("c.png");
  EXPECT_EQ(hits(), 4u);
  firstPixel("a.png");
  EXPECT_EQ(pictures().decodes(), decoded + 2) << "a went when b came back";

  // A lower budget lets the least recently used go at once: now a, then c, were used last.
  pictures().setBudget(64);
  auto counts = pictures().cacheCounts();
  EXPECT_EQ(counts.pictures, 1u);
  EXPECT_EQ(counts.bytes, 64u);
  const std::uint64_t before = hits();
  firstPixel("a.png");
  EXPECT_EQ(hits(), before + 1) << "the most recent stays";
  pictures().setBudget(0);
  counts = pictures().cacheCounts();
  EXPECT_EQ(counts.pictures, 0u);
  EXPECT_EQ(counts.bytes, 0u);
}

TEST_F(PictureCache, APictureOverTheBudgetIsDecodedAndNotKept) {
  write("fits.png", {1, 1, 1, 255});          // 64 bytes: exactly the budget
  write("big.png", {2, 2, 2, 255}, 8, 8);     // 256 bytes
  pictures().setBudget(64);
  for (int n = 0; n < 2; ++n) {
    EXPECT_EQ(firstPixel("big.png"), glm::u8vec4(2, 2, 2, 255));
    EXPECT_EQ(firstPixel("fits.png"), glm::u8vec4(1, 1, 1, 255));
  }
  auto counts = pictures().cacheCounts();
  EXPECT_EQ(pictures().decodes(), 3) << "big.png twice, fits.png once";
  EXPECT_EQ(counts.hits, 1u);
  EXPECT_EQ(counts.misses, 3u);
  EXPECT_EQ(counts.pictures, 1u);
  EXPECT_EQ(counts.bytes, 64u) << "the big one took no place and pushed nothing out";

  // With no budget nothing is kept: every read goes to the file, as when nothing was cached.
  pictures().setBudget(0);
  EXPECT_EQ(firstPixel("fits.png"), glm::u8vec4(1, 1, 1, 255));
  EXPECT_EQ(firstPixel("fits.png"), glm::u8vec4(1, 1, 1, 255));
  counts = pictures().cacheCounts();
  EXPECT_EQ(counts.hits, 1u);
  EXPECT_EQ(counts.misses, 5u);
  EXPECT_EQ(counts.pictures, 0u);
  EXPECT_EQ(pictures().decodes(), 5);
}

TEST_F(PictureCache, AFileWhoseStampOrSizeChangedIsReadAgain) {
  // Two pictures of the same byte length, so that only the stamp tells them apart.
  write("p.png", {1, 2, 3, 255});
  write("q.png", {3, 2, 1, 255});
  write("old.png", {1, 2, 3, 255});
  write("wide.png", {5, 5, 5, 255}, 8, 2);
  ASSERT_EQ(fs::file_size(file("p.png")), fs::file_size(file("q.png")));
  ASSERT_NE(fs::file_size(file("p.png")), fs::file_size(file("wide.png")));
  const fs::path p = file("p.png");
  const auto stamp = fs::last_write_time(p);
  EXPECT_EQ(firstPixel("p.png"), glm::u8vec4(1, 2, 3, 255));
  EXPECT_EQ(firstPixel("p.png"), glm::u8vec4(1, 2, 3, 255));
  EXPECT_EQ(hits(), 1u);

  struct Change {
    const char* what;
    const char* from;      // the new contents
    int stampSeconds;      // the stamp moved by this much
    glm::u8vec4 expected;
  };
  const Change changes[] = {
      {"a new stamp, the same size", "q.png", 1, {3, 2, 1, 255}},
      {"a new size, the stamp put back", "wide.png", 1, {5, 5, 5, 255}},
      {"the first stamp and size again", "old.png", 0, {1, 2, 3, 255}},
  };
  for (const Change& c : changes) {
    fs::copy_file(file(c.from), p, fs::copy_options::overwrite_existing);
    fs::last_write_time(p, stamp + std::chrono::seconds(c.stampSeconds));
    const std::uint64_t missed = misses();
    EXPECT_EQ(firstPixel("p.png"), c.expected) << c.what;
    EXPECT_EQ(misses(), missed + 1) << c.what;
    EXPECT_EQ(firstPixel("p.png"), c.expected) << c.what;
    EXPECT_EQ(misses(), missed + 1) << c.what << ": kept again";
  }
  EXPECT_EQ(pictures().cacheCounts().pictures, 1u) << "a changed file's old picture is let go";

  // A file gone is no picture, and what was kept of it goes.
  fs::remove(p);
  EXPECT_FALSE(firstPixel("p.png"));
  EXPECT_EQ(pictures().cacheCounts().pictures, 0u);
  EXPECT_EQ(pictures().cacheCounts().bytes, 0u);
}

TEST_F(PictureCache, FailedDecodesFailAsBeforeAndAreNotKept) {
  write("broken.png", {5, 6, 7, 255}, 64, 64);
  std::string bytes;
  {
    std::ifstream in(file("broken.png"), std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  const std::size_t idat = bytes.find("IDAT");
  ASSERT_NE(idat, std::string::npos);
  bytes[idat + 6] = static_cast<char>(bytes[idat + 6] ^ 0x55);
  std::ofstream(file("broken.png"), std::ios::binary | std::ios::trunc) << bytes;
  w.writeFile("docs:text.png", "not a png");
  fs::create_directories(file("folder.png"));
  for (int n = 0; n < 2; ++n)
    for (const char* path : {"docs:broken.png", "docs:text.png", "docs:folder.png", "docs:none.png"}) {
      auto t = platform::Texture::create();
      t->PushMetadata(platform::TextureFileDescriptor{path, {}});
      EXPECT_FALSE(t->CreateResource()) << path;
      EXPECT_EQ(t->GetSize(), glm::ivec2(0, 0)) << path;
    }
  const auto counts = pictures().cacheCounts();
  EXPECT_EQ(pictures().decodes(), 2) << "each broken file's bytes once; the folder and the missing file never";
  EXPECT_EQ(counts.hits, 0u);
  EXPECT_EQ(counts.misses, 8u);
  EXPECT_EQ(counts.pictures, 0u);

  // Mended, it loads at once.
  write("broken.png", {5, 6, 7, 255});
  auto t = platform::Texture::create();
  t->PushMetadata(platform::TextureFileDescriptor{"docs:broken.png", {}});
  ASSERT_TRUE(t->CreateResource());
  EXPECT_EQ(t->pixel({3, 3}), glm::u8vec4(5, 6, 7, 255));
}

// Texture loads run on worker threads: readers of kept and evicted pictures while the budget changes.
class PictureCacheThreaded : public PictureCache {};

TEST_F(PictureCacheThreaded, ReadersShareTheBudget) {
  constexpr int kFiles = 8;
  for (int i = 0; i < kFiles; ++i) write("t" + std::to_string(i) + ".png", {static_cast<std::uint8_t>(i), 9, 9, 255});
  pictures().setBudget(5 * 64);
  std::atomic<int> wrong{0};
  std::atomic<bool> go{false};
  constexpr int kThreads = 4;
  constexpr int kReads = 300;
  std::vector<std::thread> readers;
  for (int r = 0; r < kThreads; ++r)
    readers.emplace_back([&, r] {
      while (!go) std::this_thread::yield();
      for (int n = 0; n < kReads; ++n) {
        const int i = (n * (r + 1)) % kFiles;
        auto picture = pictures().read(file("t" + std::to_string(i) + ".png"), n % 2 == 0);
        if (!picture || picture->size != glm::ivec2(4, 4) || (*picture->pixels)[0] != i) ++wrong;
      }
    });
  go = true;
  for (int n = 0; n < 50; ++n) {
    pictures().setBudget(n % 2 ? 5 * 64 : 2 * 64);
    (void)pictures().cacheCounts();
  }
  for (auto& t : readers) t.join();
  EXPECT_EQ(wrong.load(), 0);
  const auto counts = pictures().cacheCounts();
  EXPECT_EQ(counts.hits + counts.misses, std::uint64_t{kThreads} * kReads);
  EXPECT_GT(counts.hits, 0u);
  EXPECT_LE(counts.bytes, 5u * 64u);
  EXPECT_EQ(counts.bytes, counts.pictures * 64u);
}

}  // namespace
