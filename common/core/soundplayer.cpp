/*
 * Drives one sound through the host's audio part, or imitates it on the desktop build. isplay
 * records that a sound was started: PlaySound sets it, and StopSound or a poll through isPlaying
 * clears it. A sound that ends by itself is therefore noticed at the next poll, and until then
 * PlaySound does nothing.
 */
#include "common/core/soundplayer.h"

#include "common/core/utility.h"
#include "platform/engine/script_state.h"

namespace {

bool desktop() { return platform::currentEngine().switches().PLATFORM_WINDOWS; }

platform::host::HostAudio* hostAudio() {
  const auto* bridge = platform::currentEngine().find<platform::host::NativeBridge>();
  return bridge && bridge->audio ? bridge->audio.get() : nullptr;
}

SoundSimulation& simulation() { return platform::currentState().get<SoundSimulation>(); }

}  // namespace

soundplayer::soundplayer() {
  if (desktop()) return;
  if (auto* audio = hostAudio()) player = audio->newSound();
  else ERROR("soundplayer: the host has no sound module; sounds do not play");
}

bool soundplayer::LoadSound(const std::string& path) {
  if (desktop()) {
    LOG("load sound " + path);
    return true;
  }
  return player && player->load(path);
}

void soundplayer::PlaySound(int loop) {
  if (isplay) return;
  isplay = true;
  if (desktop()) {
    LOG("play sound");
    return;
  }
  if (player) player->play(loop);
}

bool soundplayer::isPlaying() {
  if (!isplay) return false;
  if (desktop()) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    // The draw lies in [0, 1), so each poll ends the sound with a chance of about 1 in 100; its
    // length depends on how often it is polled.
    isplay = unit(simulation().random) < 0.99;
    return isplay;
  }
  isplay = player && player->isPlaying();
  return isplay;
}

void soundplayer::StopSound() {
  if (!isplay) return;
  isplay = false;
  if (desktop()) {
    LOG("stop sound");
    return;
  }
  if (player) player->stop();
}

double soundplayer::GetVolume() {
  if (desktop()) {
    double& v = simulation().testVolume;
    // The reset comes before the step, so the value after a wrap is 0.001 and not 0. All sounds of
    // a script state share this ramp.
    if (v > 1.0) v = 0.0;
    v += 0.001;
    return v;
  }
  auto* audio = hostAudio();
  return audio ? audio->volumeLevel(0) : 0.0;
}
