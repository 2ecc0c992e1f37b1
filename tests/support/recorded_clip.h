#pragma once
// The recorded sample clip's detections (assets/comm/documents/noise/point.txt), read line by line
// as the desktop file detector hands them to the effects: per line the faces and one person list
// holding all of the line's actions (face actions, then hand actions, in the line's order). Only
// whole face blocks are read; a line is at most kMaxFaces faces long.
#include <cstddef>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/videodecet/actioninfo.h"
#include "common/videodecet/faceinfo.h"
#include "common/videodecet/videodecet.h"
#include "tests/support/source_tree.h"

namespace testsupport {

struct RecordedFrame {
  videodecet::FaceList faces;
  std::vector<videodecet::actioninfo> actions;
};

class RecordedClip {
 public:
  static constexpr std::size_t kStride = 227;
  static constexpr std::size_t kMaxFaces = 3;
  // The picture the file detector maps the recording with.
  static constexpr float kWidth = 720, kHeight = 1280;

  explicit RecordedClip(const std::string& relative = "assets/comm/documents/noise/point.txt") {
    std::ifstream in(sourcePath(relative));
    for (std::string line; std::getline(in, line) && frames_.size() < kMaxFrames;) {
      std::istringstream numbers(line);
      std::vector<double> v;
      for (double x; v.size() < 1 + kStride * kMaxFaces && numbers >> x;) v.push_back(x);
      RecordedFrame frame;
      for (std::size_t at = 1; at + kStride <= v.size(); at += kStride) readFace(&v[at], frame);
      frames_.push_back(std::move(frame));
    }
  }

  std::size_t size() const { return frames_.size(); }
  // Frame n, counted from 1 as the clip's pictures are.
  const RecordedFrame& frame(std::size_t n) const { return frames_.at(n - 1); }

  // The face action of a face block: the code, the face rectangle and its centre.
  static videodecet::actioninfo faceAction(int code, const double* rect) {
    videodecet::actioninfo a({kWidth, kHeight});
    a.PushActionID(code);
    a.PushRect(rect[0], rect[1], rect[2], rect[3]);
    a.PushCenter((rect[0] + rect[2]) / 2, (rect[1] + rect[3]) / 2);
    return a;
  }

 private:
  static constexpr std::size_t kMaxFrames = 10000;

  static void readFace(const double* b, RecordedFrame& frame) {
    videodecet::faceinfo f({kWidth, kHeight});
    for (int k = 0; k < 106; ++k) f.PushKeypoint(b[2 * k], b[2 * k + 1]);
    f.PushRotation(b[212], b[213], b[214]);
    f.PushRect(b[215], b[216], b[217], b[218]);
    frame.faces.push_back(std::move(f));
    if (const int code = static_cast<int>(b[219]); code != 0) frame.actions.push_back(faceAction(code, &b[215]));
    if (b[220] != -1) {
      videodecet::actioninfo hand({kWidth, kHeight});
      hand.PushRect(b[220], b[221], b[222], b[223]);
      hand.PushCenter(b[224], b[225]);
      hand.PushActionID(static_cast<int>(b[226]));
      frame.actions.push_back(std::move(hand));
    }
  }

  std::vector<RecordedFrame> frames_;
};

}  // namespace testsupport
