/*
 * Puts the mark in front of the segmenter: SetCnnSegMark(true) has to come first, since the other
 * methods here do nothing while it is off.
 */
#include "common/videodecet/cnnsegg.h"

#include <utility>

#include "platform/engine/script_state.h"

namespace videodecet {

void cnnsegg::Initialize(int w, int h) {
  if (!cnnsegmark) return;
  if (!seg_.cnnsegInit) seg_.InitCnnSeg(w, h);
}

void cnnsegg::SetCnnSegMark(bool mark) {
  cnnsegmark = mark;
  seg_.SetCnnSegMark(mark);
}

void cnnsegg::Update(std::shared_ptr<platform::TextureStream> frame, double frameTime) {
  if (!cnnsegmark) return;
  ts = std::move(frame);
  def = frameTime;
  seg_.startNewUpdate();
}

void cnnsegg::OnResizeView(int w, int h) {
  if (!cnnsegmark) return;
  seg_.OnResizeView(w, h);
}

std::shared_ptr<platform::Texture> cnnsegg::GetSegTexture() {
  if (!cnnsegmark || !seg_.cnnsegInit) return nullptr;
  // Asking again within a frame gives the same texture, as the segmenter tries each frame count
  // once.
  return seg_.Update(ts, def);
}

cnnsegg& loadCnnsegg() { return platform::currentState().get<cnnsegg>(); }

}  // namespace videodecet
