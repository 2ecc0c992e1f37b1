#include "common/core/soundplayer.h"

#include <gtest/gtest.h>

#include "platform/host/host_sound.h"
#include "platform/engine/script_state.h"
#include "tests/support/folder_world.h"

namespace {

using platform::host::FileAudio;

std::string le(std::uint32_t v, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += static_cast<char>((v >> (8 * i)) & 0xff);
  return s;
}

// A chunk as a RIFF file holds it: a body of odd size is followed by a pad byte.
std::string chunk(const std::string& id, const std::string& body) {
  return id + le(static_cast<std::uint32_t>(body.size()), 4) + body + (body.size() % 2 ? std::string(1, '\0') : "");
}

// A mono 8-bit WAVE file of `bytes` data bytes at `rate` bytes a second; `beforeData` stands between
// the format and the data.
std::string wave(std::uint32_t rate, std::uint32_t bytes, const std::string& beforeData = "") {
  std::string fmt = le(1, 2) + le(1, 2) + le(rate, 4) + le(rate, 4) + le(1, 2) + le(8, 2);
  std::string body = "WAVE" + chunk("fmt ", fmt) + beforeData + chunk("data", std::string(bytes, '\x80'));
  return "RIFF" + le(static_cast<std::uint32_t>(body.size()), 4) + body;
}

class HostSoundTest : public ::testing::Test {
 protected:
  HostSoundTest() : world_({}, platform::PlatformSwitches::android()) {
    audio_ = std::make_shared<FileAudio>(world_.engine().get<platform::FileSystem>());
    world_.engine().get<platform::host::NativeBridge>().audio = audio_;
    world_.write("docs/one.wav", wave(1000, 500));  // half a second
    world_.write("docs/noise.txt", "not a sound");
  }
  testsupport::FolderWorld world_;
  std::shared_ptr<FileAudio> audio_;
};

TEST_F(HostSoundTest, PlaysItsLoopsOnTheHostClockAndReportsTheEnd) {
  soundplayer s;
  ASSERT_TRUE(s.LoadSound("docs:one.wav"));
  s.PlaySound(2);
  s.PlaySound(5);  // already playing: neither restarted nor recounted
  audio_->advance(0.9);
  EXPECT_TRUE(s.isPlaying());
  audio_->advance(0.1);
  EXPECT_FALSE(s.isPlaying());
  EXPECT_FALSE(s.isplay);
  s.StopSound();  // idle: the host is not asked
  EXPECT_EQ(audio_->events(), (std::vector<std::string>{"load docs:one.wav", "play docs:one.wav 2", "ended docs:one.wav"}));
}

TEST_F(HostSoundTest, EndlessUntilStoppedAndLoadFailuresAnswerFalse) {
  soundplayer s;
  ASSERT_TRUE(s.LoadSound("docs:one.wav"));
  s.PlaySound(0);
  audio_->advance(1000);
  EXPECT_TRUE(s.isPlaying());
  s.StopSound();
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(audio_->events().back(), "stop docs:one.wav");

  soundplayer bad;
  EXPECT_FALSE(bad.LoadSound("docs:noise.txt"));
  EXPECT_FALSE(bad.LoadSound("docs:missing.wav"));
  EXPECT_FALSE(bad.LoadSound("docs:../outside.wav"));
}

TEST_F(HostSoundTest, VolumeIsTheHostsLevelAskedWithZero) {
  audio_->setVolume(0.42);
  EXPECT_DOUBLE_EQ(soundplayer::GetVolume(), 0.42);
  EXPECT_EQ(audio_->events().back(), "volume 0");
}

TEST(WaveSeconds, ClaimsBeyondTheBytesAreRefused) {
  EXPECT_DOUBLE_EQ(platform::host::waveSeconds(wave(8000, 4000)), 0.5);
  std::string cut = wave(8000, 4000);
  cut.resize(cut.size() - 1);
  EXPECT_LT(platform::host::waveSeconds(cut), 0);
  EXPECT_LT(platform::host::waveSeconds("RIFF"), 0);
  EXPECT_LT(platform::host::waveSeconds(wave(0, 10)), 0);
}

TEST(WaveSeconds, WalksPastPaddedChunksAndRefusesOtherContainers) {
  auto renamed = [](std::string file, std::size_t at, const char* id) { return file.replace(at, 4, id); };
  struct Case {
    const char* what;
    std::string file;
    double seconds;  // negative: refused
  };
  const std::string list = chunk("LIST", "INFOISFT" + le(3, 4) + std::string("ab\0", 3));  // 15 bytes and a pad
  for (const Case& c : {Case{"odd LIST chunk and its pad byte", wave(8000, 2000, list), 0.25},
                        Case{"not RIFF", renamed(wave(8000, 2000), 0, "RIFX"), -1},
                        Case{"not WAVE", renamed(wave(8000, 2000), 8, "AVI "), -1}}) {
    EXPECT_DOUBLE_EQ(platform::host::waveSeconds(c.file), c.seconds) << c.what;
  }
}

TEST(DesktopSound, SimulatesWithoutHostAndEndsByTheSeededChance) {
  testsupport::World world;
  soundplayer s;
  EXPECT_EQ(s.player, nullptr);
  EXPECT_TRUE(s.LoadSound("docs:any.wav"));
  EXPECT_FALSE(s.isPlaying());  // idle stays false
  auto callsUntilEnd = [&](std::uint64_t seed) {
    world.state().get<SoundSimulation>().seed(seed);
    soundplayer p;
    p.PlaySound(1);
    int n = 1;
    while (p.isPlaying()) ++n;
    return n;
  };
  EXPECT_EQ(callsUntilEnd(7), callsUntilEnd(7));
  double total = 0;
  world.state().get<SoundSimulation>().seed(11);
  for (int i = 0; i < 2000; ++i) {
    soundplayer p;
    p.PlaySound(0);
    int n = 1;
    while (p.isPlaying()) ++n;
    total += n;
  }
  EXPECT_NEAR(total / 2000, 100, 10);
  EXPECT_TRUE(world.log().contains("load sound docs:any.wav"));
  s.PlaySound(3);
  s.StopSound();
  EXPECT_TRUE(world.log().contains("play sound"));
  EXPECT_TRUE(world.log().contains("stop sound"));
}

TEST(DesktopSound, VolumeRampsByAThousandthAndWrapsAfterTheThousandthCall) {
  testsupport::World world;
  EXPECT_DOUBLE_EQ(soundplayer::GetVolume(), 0.001);
  EXPECT_DOUBLE_EQ(soundplayer::GetVolume(), 0.002);
  double v = 0;
  for (int i = 3; i <= 1000; ++i) v = soundplayer::GetVolume();
  EXPECT_GT(v, 1.0);
  EXPECT_NEAR(v, 1.0, 1e-12);
  EXPECT_DOUBLE_EQ(soundplayer::GetVolume(), 0.001);
}

TEST(HostlessPhone, SoundsDoNothingAndSayWhy) {
  testsupport::World world(platform::PlatformSwitches::android());
  soundplayer s;
  EXPECT_FALSE(s.LoadSound("docs:a.wav"));
  s.PlaySound(1);
  EXPECT_FALSE(s.isPlaying());
  EXPECT_DOUBLE_EQ(soundplayer::GetVolume(), 0.0);
  EXPECT_EQ(world.log().find("host has no sound").size(), 1u);
}

}  // namespace
