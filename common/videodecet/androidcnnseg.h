#pragma once
// Person segmentation over the platform's segmentation shell: camera frames in, a mask texture that
// separates the person from the background out. The shell is optional; it is taken from the
// platform when the segmenter is made, and without one every operation returns at once (no
// initialisation, no run, no mask). The detectors reach it through the wrapper (cnnsegg.h).
#include <memory>
#include <optional>

#include <glm/vec2.hpp>

#include "platform/engine/segmentation_shell.h"
#include "platform/engine/texture.h"

namespace videodecet {

class cnnseg {
 public:
  // The mask's width in pixels.
  static constexpr int maskOutW = 128;

  cnnseg();

  // Back to the state before any initialisation (the mark is kept: it is what the wrapper asks for).
  void initPara();
  // Makes a shell for inputs of w x h and loads the model into it. A size with no mask rows (a side
  // of 0 or less, or an input so wide that the mask would have no row) is refused with a warning
  // and changes nothing.
  void InitCnnSeg(int w, int h);
  // A new frame waits to be segmented; it is counted.
  void startNewUpdate();
  void SetCnnSegMark(bool mark) { cnnSegMark = mark; }
  // Initialises again when the size differs from the one initialised with.
  void OnResizeView(int w, int h);
  // Runs the waiting frame (`ts`, or the constant parameter stream when null) once, unless it is
  // the frame of the last accepted run; answers the mask texture. Frames are told apart by their
  // count, not by their time: at a steady frame rate every frame has the same time.
  std::shared_ptr<platform::Texture> Update(const std::shared_ptr<platform::TextureStream>& ts, double def);

  bool bound() const { return platform_ != nullptr; }

  // The input size initialised with; 0 until an initialisation succeeds.
  int w = 0;
  int h = 0;
  bool cnnsegInit = false;
  std::shared_ptr<platform::SegmentationShell> shell;
  // 4 x 4, the input of a run given no frame.
  std::shared_ptr<platform::TextureStream> tsPara;
  // The current mask: the empty output stream, then each run's answer.
  std::shared_ptr<platform::TextureStream> cnnsegts;
  std::shared_ptr<platform::TextureStream> cnnConstStream;
  std::shared_ptr<platform::Texture> cnnsegtexture;
  bool cnnSegMark = false;
  bool newupd = false;
  // The frame time of the last accepted run.
  double lastdef = 0;
  // Frames handed over since the last initialisation (the first is 1), and the one of the last
  // accepted run (0: none yet).
  long long framecount = 0;
  long long lastframe = 0;

 private:
  std::shared_ptr<platform::SegmentationPlatform> platform_;
  // The last size refused, so a detector retrying it every frame warns once.
  std::optional<glm::ivec2> refused_;
};

// The mask height for an input of w x h: 2 x floor(h x 128 / w / 2), even and of the input's aspect.
// 0 for a width of 0 or less.
int cnnsegMaskHeight(int w, int h);

}  // namespace videodecet
