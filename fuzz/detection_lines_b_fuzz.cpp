// Recorded detections of format B (the sample clip's point_extended.txt): the input is the recorded
// file, parsed by the point parser service ("videodecet.paserservice_point") created from the
// engine's worker services, its answers handed through the entry's service callback registry and
// taken back into records as the file detector takes its own; then the same file is played through
// the file detector (which reads it as format A) for at most 4 frames.
// Checks besides the sanitizers: one answer per line, each holding only the faces list, no more
// faces than a line's numbers hold, and every face whole with its extended points and occlusion.
#include <cstdint>
#include <string>
#include <vector>

#include "common/videodecet/paserservice.h"
#include "fuzz/support/detection_lines.h"

namespace {

using platform::ServiceArgs;
using platform::ServiceValue;

void parsePoints(fuzzsupport::FileDetectionWorld& w, const std::string& text) {
  const std::string name = fuzzsupport::FileDetectionWorld::writeRecording("fuzz_extended.txt", text);
  fuzzsupport::InputScope scope(w.log());
  const fuzzsupport::EntryScope registrations(w.entry);
  videodecet::registerPaserServices(w.ws);
  auto service = w.ws.CreateService(videodecet::kPaserServicePoint);
  fuzzsupport::require(service != nullptr, "no point parser service");
  fuzzsupport::require(service->Invoke("GetKeyPointCount") == ServiceValue(106), "keypoint count is not 106");

  std::vector<videodecet::FaceList> frames;
  auto [agent, index] = w.entry.RegisterCallback([&frames](const ServiceArgs& results) {
    fuzzsupport::require(results.size() == 1 && results[0].kind() == ServiceValue::Kind::List,
                         "a point answer is not one faces list");
    videodecet::FaceList faces;
    for (const auto& f : results[0].asList()) faces.push_back(videodecet::faceinfoFromValue(f));
    frames.push_back(std::move(faces));
    return ServiceValue(true);
  });
  service->Call("PaserFile", {agent, index, ServiceValue::list({720, 1280}),
                              std::string("comm:documents/noise/") + name});
  w.serve();

  const std::vector<std::string_view> lines = fuzzsupport::recordedLines(text);
  fuzzsupport::require(frames.size() == lines.size(), "point answers differ from the file's lines");
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const std::size_t tokens = fuzzsupport::tokenCount(lines[n]);
    const std::size_t most = tokens > videodecet::kPointHeader ? (tokens - videodecet::kPointHeader) / videodecet::kPointStride : 0;
    fuzzsupport::require(frames[n].size() <= most, "more faces than the line holds");
    for (const auto& f : frames[n]) fuzzsupport::checkFace(f, true);
  }
  service.reset();
  w.drain();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  auto& w = fuzzsupport::reused<fuzzsupport::FileDetectionWorld>(fuzzsupport::kWorldUses);
  parsePoints(w, text);
  fuzzsupport::playRecording(w, text, 4);
  return 0;
}
