// The recorded sample clip: its frames and both recordings agree on what each frame shows.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "platform/engine/png_image.h"
#include "tests/support/source_tree.h"

namespace {

namespace fs = std::filesystem;

const fs::path kClip = testsupport::sourcePath("assets/comm/documents/noise");
constexpr int kFrames = 60;
constexpr double kScale = 4;  // recorded picture 720 x 1280 over 180 x 320 frames
const glm::u8vec4 kHand{240, 200, 172, 255};
const glm::u8vec4 kOutline{150, 105, 80, 255};
const glm::u8vec4 kEyeWhite{250, 250, 250, 255};

std::vector<std::vector<double>> lines(const fs::path& file) {
  std::ifstream in(file);
  std::vector<std::vector<double>> out;
  for (std::string line; std::getline(in, line);) {
    std::istringstream numbers(line);
    out.emplace_back();
    for (double v; numbers >> v;) out.back().push_back(v);
  }
  return out;
}

struct Frame {
  platform::RgbaImage image;
  glm::u8vec4 at(double rx, double ry) const {
    const int x = static_cast<int>(std::floor(rx / kScale)), y = static_cast<int>(std::floor(ry / kScale));
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return {0, 0, 0, 0};
    const std::uint8_t* p = &image.pixels[(static_cast<std::size_t>(y) * image.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
};

bool inside(double x, double y, const double* rect) { return x >= rect[0] && x <= rect[2] && y >= rect[1] && y <= rect[3]; }

TEST(NoiseClip, FramesAndRecordingsAgree) {
  const auto a = lines(kClip / "point.txt");
  const auto b = lines(kClip / "point_extended.txt");
  ASSERT_EQ(a.size(), std::size_t(kFrames));
  ASSERT_EQ(b.size(), std::size_t(kFrames));
  EXPECT_FALSE(fs::exists(kClip / "output0061.png"));
  int mouthFrames = 0, palmFrames = 0, blinkFrames = 0;
  for (int n = 1; n <= kFrames; ++n) {
    SCOPED_TRACE(n);
    char name[32];
    std::snprintf(name, sizeof name, "output%04d.png", n);
    auto image = platform::readPng(kClip / name);
    ASSERT_TRUE(image.has_value());
    ASSERT_EQ(image->width, 180);
    ASSERT_EQ(image->height, 320);
    const Frame frame{*image};
    const auto& la = a[n - 1];
    const auto& lb = b[n - 1];
    ASSERT_EQ(la.size(), 1u + 227u);
    ASSERT_EQ(lb.size(), 3u + 596u);
    const double* points = &la[1];
    const double* rect = &la[1 + 215];
    const double faceCode = la[1 + 219];
    const double* hand = &la[1 + 220];
    const double* palm = &la[1 + 224];
    const double handCode = la[1 + 226];

    // Both recordings give the same landmarks, angles and rectangle.
    for (int k = 0; k < 219; ++k) ASSERT_DOUBLE_EQ(lb[3 + (k < 212 ? k : k + 268)], la[1 + k]) << k;

    // Every landmark lies in the face rectangle; the left pupil is drawn there.
    for (int k = 0; k < 106; ++k) EXPECT_TRUE(inside(points[2 * k], points[2 * k + 1], rect)) << k;
    const glm::u8vec4 pupil = frame.at(points[208], points[209]);
    EXPECT_LT(pupil.r, 90);

    // The blink code (2) exactly where the eyes are closed: the left eye's upper points lie on its
    // lower ones, and the frame shows no white of the eye above the pupil (the lid's line is there).
    const bool blink = faceCode == 2;
    if (blink) ++blinkFrames;
    EXPECT_EQ(std::hypot(points[2 * 53] - points[2 * 57], points[2 * 53 + 1] - points[2 * 57 + 1]) < 1, blink);
    const double ax = points[2 * 55] - points[2 * 52], ay = points[2 * 55 + 1] - points[2 * 52 + 1];
    const double len = std::hypot(ax, ay);
    // 10 recorded pixels up from the pupil, across the eye's corner-to-corner line.
    const glm::u8vec4 above = frame.at(points[208] + 10 * ay / len, points[209] - 10 * ax / len);
    EXPECT_EQ(above == kEyeWhite, !blink);

    // The mouth-open code exactly where the mouth shows open (dark between the inner lips).
    const double mx = (points[2 * 98] + points[2 * 102]) / 2, my = (points[2 * 98 + 1] + points[2 * 102 + 1]) / 2;
    if (faceCode == 4) {
      ++mouthFrames;
    } else if (!blink) {
      EXPECT_EQ(faceCode, 0);
    }
    if (hand[0] == -1 || !inside(mx, my, hand)) {
      EXPECT_EQ(frame.at(mx, my).g < 40, faceCode == 4);
    }

    // The palm's hand block where the hand shows; all -1 where it does not.
    if (hand[0] == -1) {
      for (int k = 0; k < 7; ++k) EXPECT_EQ(hand[k], -1);
      for (int k = 0; k < 106; ++k) EXPECT_EQ(lb[3 + 480 + 7 + k], 1.0);
    } else {
      ++palmFrames;
      EXPECT_EQ(handCode, 4096);
      EXPECT_TRUE(inside(palm[0], palm[1], hand));
      EXPECT_EQ(frame.at(palm[0], palm[1]), kHand);
      // A landmark is recorded as occluded exactly where the frame shows the hand (or its outline)
      // over it.
      for (int k = 0; k < 106; ++k) {
        const glm::u8vec4 under = frame.at(points[2 * k], points[2 * k + 1]);
        EXPECT_EQ(lb[3 + 480 + 7 + k], under == kHand || under == kOutline ? 0.0 : 1.0) << k;
      }
    }
    // Outside the face and the hand the frame shows the background.
    const glm::u8vec4 corner = frame.at(2, 2);
    EXPECT_GT(corner.b, corner.r);
  }
  EXPECT_GT(mouthFrames, 5);
  EXPECT_GT(palmFrames, 5);
  EXPECT_GT(blinkFrames, 2);
}

}  // namespace
