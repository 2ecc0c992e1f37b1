// The host's detection arrays (the phone builds): per frame a face array and an action array as the
// host bridge's detection part answers them, read by the host detector on its frame step, for at
// most 16 frames, and what it hands out read back.
// Input: a head byte (frames 1 to 16; bit 0x10: person segmentation on; 0x20: a host without the
// action activation), then per frame: a size byte (the camera picture size SetTexture gives first:
// one of five, or any two numbers, or none), the face array (faces 0 to 4 and a remainder of 0 to
// 214 numbers, a fill kind for every number and up to 32 numbers set one by one), an action array
// byte (absent, or up to 63 numbers, each given), and an action code the effects ask the host to
// detect. A number is a kind byte and its payload: raw doubles, small whole numbers, NaN,
// infinities, -1, huge values, fractions.
// Checks besides the sanitizers: every step is a new frame with the new-frame functions run once;
// before a size nothing is built; after it one face per whole 215 numbers, each with 106 points and
// the array's angles, the face-effect module's number of person lists, never more actions than the
// array has groups of 7, and at most one WARNING a frame.
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "common/videodecet/androidvideodetect.h"
#include "fuzz/support/detection_lines.h"
#include "fuzz/support/fuzz_input.h"
#include "platform/engine/face_effect.h"
#include "platform/host/hostbridge.h"
#include "platform/host/scripted_detection.h"

namespace {

using fuzzsupport::require;

double number(fuzzsupport::Input& in, std::uint8_t kind) {
  switch (kind % 10) {
    case 0: return in.real();
    case 1: return static_cast<double>(static_cast<int>(in.byte()) - 64);
    case 2: return std::numeric_limits<double>::quiet_NaN();
    case 3: return std::numeric_limits<double>::infinity();
    case 4: return -std::numeric_limits<double>::infinity();
    case 5: return -1;
    case 6: return in.flag() ? 1e300 : -1e300;
    case 7: return static_cast<double>(in.byte()) + 0.5;
    case 8: return std::ldexp(1.0, static_cast<int>(in.byte() % 70));
    default: return std::numeric_limits<double>::denorm_min();
  }
}

std::vector<double> faceArray(fuzzsupport::Input& in) {
  const std::size_t faces = in.byte() % 5;
  const std::size_t length = faces * videodecet::androidvideodetect::kFaceStride + in.byte() % 215;
  const std::uint8_t fill = in.byte();
  std::vector<double> array(length);
  for (std::size_t i = 0; i < length; ++i) {
    // Kind 10 and above: a plausible face, pixel positions and small angles.
    array[i] = fill % 11 == 10 ? static_cast<double>(i % 720) : number(in, fill);
  }
  const std::size_t set = in.byte() % 33;
  for (std::size_t k = 0; k < set && length > 0; ++k) {
    const std::size_t at = static_cast<std::size_t>(in.integer(0, 65535)) % length;
    array[at] = number(in, in.byte());
  }
  return array;
}

bool sameAngle(float got, double given) {
  const float want = static_cast<float>(given);
  return got == want || (std::isnan(got) && std::isnan(want));
}

struct HostWorld : fuzzsupport::DetectionWorld {
  HostWorld() { initializeQueue(); }
};

int warnings(const platform::LogSink& log) {
  int n = 0;
  for (const auto& l : log.lines())
    if (l.level == platform::LogLevel::Warning) ++n;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzsupport::Input in(data, size);
  fuzzsupport::DetectionWorld& w = fuzzsupport::reused<HostWorld>(1000);
  fuzzsupport::InputScope scope(w.log());
  auto host = std::make_shared<platform::host::ScriptedHostDetection>();
  w.world.engine().get<platform::host::NativeBridge>().detection = host;
  const std::uint8_t head = in.byte();
  host->setOffersActivation(!(head & 0x20));
  // The state's own detector is made once; each input runs one of its own.
  auto detector = std::make_shared<videodecet::androidvideodetect>();
  detector->Initialize("", "", "");
  int runs = 0;
  auto counter = std::make_shared<std::function<void()>>([&runs] { ++runs; });
  detector->AddNewframeCallback(counter);
  const std::size_t persons =
      static_cast<std::size_t>(w.world.state().get<platform::FaceEffectModule>().GetMaxHeadTargets());

  if (head & 0x10) detector->SetCnnSegMark(true);

  static const glm::vec2 kSizes[] = {{720, 1280}, {1280, 720}, {180, 320}, {1, 1}, {0, 0}};
  const int frames = head % 16 + 1;
  for (int frame = 0; frame < frames; ++frame) {
    const std::uint8_t sizeChoice = in.byte();
    if (sizeChoice % 8 < 5) {
      detector->SetTexture(kSizes[sizeChoice % 8], 7);
    } else if (sizeChoice % 8 == 7) {
      const double width = number(in, in.byte());
      const double height = number(in, in.byte());
      detector->SetTexture(glm::vec2(static_cast<float>(width), static_cast<float>(height)), 7);
    }

    const std::vector<double> faces = faceArray(in);
    host->setFaceArray(faces);
    const std::uint8_t actionLength = in.byte();
    std::vector<double> actions;
    if (actionLength & 0x80) {
      host->setActionArray(std::nullopt);
    } else {
      for (std::size_t i = 0; i < actionLength % 64u; ++i) actions.push_back(number(in, in.byte()));
      host->setActionArray(actions);
    }
    detector->ActiveActions({static_cast<int>(in.integer(-2147483648LL, 2147483647LL))});

    const int before = warnings(w.world.log());
    require(detector->Update(1.0 / 30), "a host frame step was no new frame");
    require(runs == frame + 1, "the new-frame functions did not run once a frame");
    require(warnings(w.world.log()) - before <= 1, "more than one warning a frame");
    if (!detector->size) {
      require(!detector->GetFaces() && !detector->GetActions(), "records built before a picture size");
      continue;
    }
    const auto got = detector->GetFaces();
    require(got != nullptr, "no faces after a picture size");
    require(got->size() == faces.size() / videodecet::androidvideodetect::kFaceStride, "faces are not the whole blocks");
    for (std::size_t f = 0; f < got->size(); ++f) {
      const videodecet::faceinfo& face = (*got)[f];
      require(face.Keypoint.size() == 106 && face.picthrollyaw && !face.rect, "a host face is not 106 points and angles");
      const double* b = faces.data() + f * videodecet::androidvideodetect::kFaceStride;
      require(sameAngle(face.picthrollyaw->x, b[212]) && sameAngle(face.picthrollyaw->y, b[213]) &&
                  sameAngle(face.picthrollyaw->z, b[214]),
              "a face's angles are not its block's");
    }
    const auto acts = detector->GetActions();
    require(acts != nullptr && acts->size() == persons, "the person lists are not the head targets");
    std::size_t total = 0;
    for (const auto& person : *acts) total += person.size();
    require(total <= actions.size() / videodecet::androidvideodetect::kActionStride, "more actions than groups");
    for (int code : {0, 2, 4, 4096}) detector->isAction(code);
  }
  // The segmentation switch belongs to the state, which the next input shares.
  if (head & 0x10) detector->SetCnnSegMark(false);
  w.world.engine().get<platform::host::NativeBridge>().detection.reset();
  detector.reset();
  return 0;
}
