/*
 * Runs person segmentation in two steps: startNewUpdate counts a waiting frame, and Update later
 * runs it and puts the answer into the mask texture. InitCnnSeg must have succeeded and the mark
 * must be on before a run takes place. The two counters, framecount and lastframe, keep a frame
 * from being run twice, however often the mask is asked for.
 */
#include "common/videodecet/androidcnnseg.h"

#include <cmath>
#include <string>

#include "common/core/utility.h"
#include "common/videodecet/defined.h"
#include "platform/engine/file_system.h"
#include "platform/engine/script_state.h"

namespace videodecet {

namespace {

platform::TextureSettings maskSettings() {
  platform::TextureSettings s;
  s.usage = platform::TextureUsage::Writable;
  s.levels = 1;
  s.mipmap = false;
  s.wrapS = s.wrapT = platform::TextureWrap::ClampToEdge;
  s.minFilter = s.magFilter = platform::TextureFilter::Linear;
  return s;
}

// A null stream gives a null texture, which Update later replaces when a run brings an answer.
std::shared_ptr<platform::Texture> maskTexture(const std::shared_ptr<platform::TextureStream>& stream) {
  if (!stream) return nullptr;
  auto texture = platform::Texture::create();
  texture->PushMetadata(platform::TextureStreamDescriptor{stream, maskSettings()});
  texture->CreateResource();
  return texture;
}

// The model as a path of the machine's file system.
std::string modelPath() {
  const Defined& d = defined();
  const std::string path = platform::FileSystem::joinPath(d.cnnseg_path, d.cnnseg_modle_use);
  const auto real = platform::currentEngine().get<platform::FileSystem>().resolve(path);
  // When the path cannot be resolved, the joined path is passed on as it is, and the shell's Init
  // decides whether it is usable.
  return real ? real->string() : path;
}

}  // namespace

int cnnsegMaskHeight(int w, int h) {
  if (w <= 0) return 0;
  // For 720 x 1280, 1280 x 128 / 720 / 2 is 113.8, floored to 113, so the mask has 226 rows. An
  // input of 100 x 1 gives 0.64 and so 0 rows. The product is taken in double, so a large height
  // cannot overflow an int.
  return 2 * static_cast<int>(std::floor(static_cast<double>(h) * cnnseg::maskOutW / w / 2.0));
}

cnnseg::cnnseg() {
  if (const auto* binding = platform::currentEngine().find<platform::SegmentationBinding>())
    platform_ = binding->platform;
  initPara();
}

void cnnseg::initPara() {
  w = h = 0;
  cnnsegInit = false;
  shell.reset();
  tsPara.reset();
  cnnsegts.reset();
  cnnConstStream.reset();
  cnnsegtexture.reset();
  newupd = false;
  lastdef = 0;
  framecount = 0;
  lastframe = 0;
}

void cnnseg::InitCnnSeg(int width, int height) {
  if (!platform_) return;
  const int maskH = cnnsegMaskHeight(width, height);
  if (width <= 0 || height <= 0 || maskH <= 0) {
    if (refused_ != glm::ivec2(width, height)) {
      refused_ = glm::ivec2(width, height);
      WARNING("cnnseg: no mask for a segmentation size of " + std::to_string(width) + " x " + std::to_string(height) +
              ", initialisation skipped");
    }
    return;
  }
  refused_.reset();
  // The old shell, streams and counters go first, so a failed start leaves no earlier model in
  // use.
  initPara();
  shell = platform_->NewShell();
  if (!shell) return;
  tsPara = platform_->ConstStream(4, 4, 0);
  shell->SetSpeed(1);
  shell->SetThreshold(-1);
  // The size is recorded only on success. After a failure w and h stay 0, so the next OnResizeView
  // with a real size tries again.
  if (shell->Init(width, height, modelPath()) == defined().cnnsegFlag.SUCCESS) {
    cnnsegInit = true;
    w = width;
    h = height;
  }
  cnnConstStream = platform_->ConstStream(maskOutW, maskH, 0);
  cnnsegts = cnnConstStream;
  cnnsegtexture = maskTexture(cnnsegts);
}

void cnnseg::startNewUpdate() {
  if (!platform_) return;
  newupd = true;
  ++framecount;
}

void cnnseg::OnResizeView(int width, int height) {
  if (!platform_) return;
  if (width != w || height != h) InitCnnSeg(width, height);
}

std::shared_ptr<platform::Texture> cnnseg::Update(const std::shared_ptr<platform::TextureStream>& ts, double def) {
  if (!platform_ || !newupd) return cnnsegtexture;
  // Each frame is tried once: a frame whose run answered nothing waits for the next frame.
  if (framecount == lastframe) return cnnsegtexture;
  // The frame counts as tried before the checks below, so one that arrives while the mark is off
  // or the model is not loaded is not run later.
  lastframe = framecount;
  lastdef = def;
  if (!cnnSegMark || !cnnsegInit || !shell) return cnnsegtexture;
  const std::shared_ptr<platform::TextureStream>& input = ts ? ts : tsPara;
  if (!input) return cnnsegtexture;
  auto answer = shell->Run(*input);
  if (!answer) return cnnsegtexture;
  cnnsegts = answer;
  if (!cnnsegtexture) cnnsegtexture = maskTexture(cnnsegts);
  else cnnsegtexture->ChangeTextureBuffer(*cnnsegts);
  newupd = false;
  return cnnsegtexture;
}

}  // namespace videodecet
