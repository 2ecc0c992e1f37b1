#pragma once
// The one segmenter of a script state behind the calls the detectors make. A frame handed to
// Update is only marked as waiting; it is segmented when the mask is asked for, at most once.
//
//   cnnsegg& seg = loadCnnsegg();
//   seg.SetCnnSegMark(true);
//   if (!seg.IsInitialize()) seg.Initialize(720, 1280);
//   seg.Update(frame, def);             // per new frame
//   auto mask = seg.GetSegTexture();    // runs the waiting frame
#include <memory>

#include "common/videodecet/androidcnnseg.h"

namespace videodecet {

class cnnsegg {
 public:
  // While the mark is on: initialises the segmenter with (w, h) unless it is initialised.
  void Initialize(int w, int h);
  bool IsInitialize() const { return seg_.cnnsegInit; }
  // The mark of the wrapper and of the segmenter.
  void SetCnnSegMark(bool mark);
  // While the mark is on: keeps the frame's stream (or none) and time; the frame waits.
  void Update(std::shared_ptr<platform::TextureStream> frame, double frameTime);
  // While the mark is on: the segmenter's resize.
  void OnResizeView(int w, int h);
  // Null while the mark is off or the segmenter is not initialised; otherwise runs the waiting
  // frame and answers the mask texture.
  std::shared_ptr<platform::Texture> GetSegTexture();

  const cnnseg& segmenter() const { return seg_; }

  bool cnnsegmark = false;
  // The stream and frame time of the last Update.
  std::shared_ptr<platform::TextureStream> ts;
  double def = 0;

 private:
  cnnseg seg_;
};

// The wrapper of the current script state, made (with its segmenter) on the first call.
cnnsegg& loadCnnsegg();

}  // namespace videodecet
