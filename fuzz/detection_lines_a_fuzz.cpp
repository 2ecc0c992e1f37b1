// Recorded detections of format A (the sample clip's point.txt): the input is the recorded file,
// played through the desktop file detector as the effects build plays the clip. The detector's
// worker service parses it, every line's records come back through the entry's service callback
// registry, and the clip runs for as many frames as the file has lines (at most 8), each frame's
// faces and actions read and changed in place as the face lift does.
// Checks besides the sanitizers: one recorded frame per line, no more faces than a line's numbers
// hold, every face whole, each frame hands out its own line's records, and changing them leaves
// the recording as it was.
#include <cstdint>
#include <string>

#include "fuzz/support/detection_lines.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  auto& w = fuzzsupport::reused<fuzzsupport::FileDetectionWorld>(fuzzsupport::kWorldUses);
  fuzzsupport::playRecording(w, text, 8);
  return 0;
}
