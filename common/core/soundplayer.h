#pragma once
// One sound of the host app: load, play n times (0: endlessly), poll, stop; and the host's volume
// level. The desktop build has no host sound: it simulates a sound that ends by chance and a volume
// that ramps up from 0.001 to just above 1 and starts again.
#include <cstdint>
#include <memory>
#include <random>
#include <string>

#include "platform/host/hostbridge.h"

// Per script state: the desktop's test volume and the chance that ends a simulated sound.
struct SoundSimulation {
  double testVolume = 0.0;
  std::mt19937_64 random{std::random_device{}()};
  void seed(std::uint64_t s) { random.seed(s); }
};

class soundplayer {
 public:
  soundplayer();

  bool LoadSound(const std::string& path);
  // Only while idle: a playing sound keeps its count until it has stopped.
  void PlaySound(int loop);
  bool isPlaying();
  void StopSound();

  static double GetVolume();

  bool isplay = false;
  // None on the desktop build, or when the host has no sound part.
  std::shared_ptr<platform::host::HostSound> player;
};
