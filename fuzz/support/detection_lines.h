#pragma once
// What the recorded-detection harnesses share: playing a recorded file through the desktop file
// detector for a bounded number of frames and checking what it hands out, and the bounds a line's
// records must keep.
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/videodecet/faceinfo.h"
#include "common/videodecet/paserservice.h"
#include "common/videodecet/windowsvideodetect_file.h"
#include "fuzz/support/detection_world.h"

namespace fuzzsupport {

[[noreturn]] inline void detectionFault(const std::string& what) {
  std::fprintf(stderr, "detection harness: %s\n", what.c_str());
  std::abort();
}

inline void require(bool ok, const char* what) {
  if (!ok) detectionFault(what);
}

// The file's lines as the parsers cut them: at every '\n', the empty piece after a last '\n' not
// counted.
inline std::vector<std::string_view> recordedLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// Pieces between blanks: no line can give more numbers than this.
inline std::size_t tokenCount(std::string_view line) {
  std::size_t n = 0;
  bool inToken = false;
  for (char c : line) {
    const bool blank = c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
    if (!blank && !inToken) ++n;
    inToken = !blank;
  }
  return n;
}

inline bool samePoints(const std::vector<glm::vec2>& a, const std::vector<glm::vec2>& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(glm::vec2)) == 0);
}

// A face record as a parser gives it: all its points, its angles and its rectangle; `extended`
// for the point format.
inline void checkFace(const videodecet::faceinfo& f, bool extended) {
  require(f.Keypoint.size() == videodecet::kKeyPointCount, "a face without its 106 points");
  require(f.picthrollyaw.has_value() && f.rect.has_value(), "a face without angles or rectangle");
  require(f.Extended.size() == (extended ? videodecet::kExtendedCount : 0), "extended points of the wrong count");
  require(f.blocking.size() == (extended ? videodecet::kKeyPointCount : 0), "occlusion values of the wrong count");
}

// For the span of one input: the entry's service callbacks registered meanwhile go at the end
// (every answer has been delivered by then).
class EntryScope {
 public:
  explicit EntryScope(testsupport::ServiceEntry& entry) : entry_(entry), size_(entry.callbacks.size()) {}
  ~EntryScope() { entry_.callbacks.resize(size_); }
  EntryScope(const EntryScope&) = delete;
  EntryScope& operator=(const EntryScope&) = delete;

 private:
  testsupport::ServiceEntry& entry_;
  std::size_t size_;
};

// Inputs a file detector world serves before a fresh one.
inline constexpr int kWorldUses = 200;

// Plays `text` as the clip's format-A recording through a fresh file detector in `w` for at most
// `maxFrames` frames, checking the records of every line and what each frame hands out.
inline void playRecording(FileDetectionWorld& w, const std::string& text, int maxFrames) {
  const std::string name = FileDetectionWorld::writeRecording("fuzz.txt", text);
  const std::vector<std::string_view> lines = recordedLines(text);
  InputScope scope(w.log());
  const EntryScope registrations(w.entry);

  // The state's own detector is made once; each input plays on one of its own.
  auto detector = std::make_shared<videodecet::windowsvideodetect_file>();
  detector->Initialize("comm:documents/noise/", "output%04d.png", name);
  int runs = 0;
  auto counter = std::make_shared<std::function<void()>>([&runs] { ++runs; });
  detector->AddNewframeCallback(counter);
  w.serve();

  // Every line answers once, in order, whatever it holds.
  require(detector->recordedFaces().size() == lines.size(), "recorded frames differ from the file's lines");
  require(detector->recordedActions().size() == lines.size(), "recorded actions differ from the file's lines");
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const videodecet::FaceList& faces = detector->recordedFaces()[n];
    const std::size_t tokens = tokenCount(lines[n]);
    require(faces.size() <= (tokens > 0 ? (tokens - 1) / videodecet::kActionStride : 0), "more faces than the line holds");
    for (const auto& f : faces) checkFace(f, false);
    const videodecet::ActionList& persons = detector->recordedActions()[n];
    require(persons.size() == 1, "a recorded frame's actions are not one person");
    require(persons[0].size() <= 2 * faces.size(), "more actions than the faces give");
  }

  const int frames = std::min<int>(static_cast<int>(lines.size()) + 1, maxFrames);
  int newFrames = 0;
  for (int step = 0; step < 4 * frames && newFrames < frames; ++step) {
    w.serve();
    if (!detector->Update(1.0 / 30)) continue;
    ++newFrames;
    const int frame = detector->currentFrame();
    const std::shared_ptr<videodecet::FaceList> faces = detector->GetFaces();
    const std::shared_ptr<videodecet::ActionList> actions = detector->GetActions();
    if (frame < 1 || static_cast<std::size_t>(frame) > lines.size()) {
      require(!faces && !actions, "a frame beyond the recording hands out records");
      detector->UpdateKeypoints(0, {{0.0f, 0.0f}});
      continue;
    }
    require(faces && actions, "a recorded frame hands out nothing");
    const videodecet::FaceList& recorded = detector->recordedFaces()[static_cast<std::size_t>(frame - 1)];
    require(faces->size() == recorded.size(), "a frame hands out other faces than its line's");
    for (std::size_t k = 0; k < faces->size(); ++k)
      require(samePoints((*faces)[k].Keypoint, recorded[k].Keypoint), "a frame's face differs from its line's");
    require(actions->size() == 1 && (*actions)[0].size() ==
                detector->recordedActions()[static_cast<std::size_t>(frame - 1)][0].size(),
            "a frame hands out other actions than its line's");
    // What the face lift does to the shown records; the recording must stay as read.
    if (!faces->empty()) {
      const std::vector<glm::vec2> before = recorded[0].Keypoint;
      for (auto& p : (*faces)[0].GetKeypointArray()) p *= 0.5f;
      detector->UpdateKeypoints(0, {{9.0f, 9.0f}});
      detector->UpdateKeypoints(static_cast<std::ptrdiff_t>(faces->size()), {{1.0f, 1.0f}});
      require(samePoints(recorded[0].Keypoint, before), "changing a shown face changed the recording");
    }
    for (int code : {0, 2, 4, 4096}) detector->isAction(code);
  }
  require(newFrames == frames, "the clip stopped giving frames");
  require(runs == newFrames, "the new-frame functions did not run once a frame");
  detector.reset();
  w.drain();
}

}  // namespace fuzzsupport
