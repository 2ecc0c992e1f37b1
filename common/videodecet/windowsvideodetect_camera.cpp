/*
 * Detects faces in live camera pictures and publishes them once per new frame. Initialize sets up
 * the video quad, the tracker and the overlays; each Update then reads a frame, shows it, runs the
 * tracker and, if switched on, segmentation, and replaces the face and action lists before the
 * new-frame functions run. SetCapture has to come before Initialize for the first picture to be
 * shown there.
 */
#include "common/videodecet/windowsvideodetect_camera.h"

#include "common/ostrelutility/renderqueue.h"
#include "common/videodecet/cnnsegg.h"
#include "common/videodecet/paserservice.h"
#include "platform/engine/script_state.h"
#include "platform/host/scripted_detection.h"

namespace videodecet {

void trackedFaces(const platform::FaceTracker& tracker, glm::vec2 size, FaceList& faces, ActionList* actions) {
  const int count = tracker.GetFaceCount();
  // The tracker is asked for faces numbered from 1, while the lists filled here count from 0.
  for (int i = 1; i <= count; ++i) {
    faceinfo face(size);
    const std::vector<double> landmarks = tracker.GetLandmarks(i);
    face.Keypoint.reserve(landmarks.size() / 2);
    // A last x without its y is left out.
    for (std::size_t k = 0; k + 1 < landmarks.size(); k += 2) face.PushKeypoint(landmarks[k], landmarks[k + 1]);
    if (const auto angles = tracker.GetAngles(i)) face.PushRotation(angles->x, angles->y, angles->z);
    faces.push_back(std::move(face));
    if (!actions) continue;
    // Added even for a face without actions, so that entry k of the actions belongs to face k when
    // both lists start empty.
    std::vector<actioninfo>& person = actions->emplace_back();
    const std::optional<glm::vec4> rect = tracker.GetRect(i);
    for (int code : tracker.GetActions(i)) {
      actioninfo act(size);
      act.PushActionID(code);
      if (rect) {
        act.PushCenter((rect->x + rect->z) / 2.0, (rect->y + rect->w) / 2.0);
        act.PushRect(rect->x, rect->y, rect->z, rect->w);
      }
      person.push_back(act);
    }
  }
}

void windowsvideodetect_camera::SetCapture(std::shared_ptr<platform::CameraCapture> c) { capture = std::move(c); }

void windowsvideodetect_camera::showFrame(const std::shared_ptr<platform::TextureStream>& frame) {
  // Taken from the first frame and kept; every later frame's points are mapped with it.
  if (!size) size = glm::vec2(frame->size());
  // The usual path refills the existing texture. The rest runs for the first frame, or when the
  // texture does not take the new buffer, and then the quad is pointed at the new texture.
  if (cameratexture && cameratexture->ChangeTextureBuffer(*frame)) return;
  platform::TextureSettings settings;
  settings.usage = platform::TextureUsage::Writable;
  settings.levels = 1;
  settings.wrapS = settings.wrapT = platform::TextureWrap::ClampToEdge;
  settings.minFilter = settings.magFilter = platform::TextureFilter::Linear;
  cameratexture = platform::Texture::create();
  cameratexture->PushMetadata(platform::TextureStreamDescriptor{frame, settings});
  cameratexture->CreateResource();
  if (quad) quad->SetParameter(platform::slots::TEXTURE_DIFFUSE, cameratexture);
}

void windowsvideodetect_camera::Initialize(const std::string&, const std::string&, const std::string&) {
  newframecallback = NewframeList(true);
  prepareKeypointDrawing();
  // Made before the first frame is shown, because showFrame attaches a new texture just when the
  // quad exists.
  quad = std::make_shared<QuadNode>();
  quad->CreateResource(kBlitMaterial, false);
  renderqueue().Before(*quad);
  // The first frame gives the picture size; a camera with none yet gives it at its first frame.
  if (capture)
    if (std::shared_ptr<platform::TextureStream> first = capture->ReadFrame()) showFrame(first);
  tracker = platform::makeFaceTracker();
  tracker->SetMaxFaces(kMaxFaces);
  tracker->SetDynamicExpressions(true);
  actioninfos = std::make_shared<ActionList>();
  pointrenders.create(kKeyPointCount);
  cnnSegMark = false;
}

bool windowsvideodetect_camera::SetCnnSegMark(bool mark) {
  cnnSegMark = mark;
  loadCnnsegg().SetCnnSegMark(mark);
  return true;
}

bool windowsvideodetect_camera::Update(double def) {
  // On false nothing has changed: the faces and actions of the previous frame stay in place.
  if (!capture || !capture->HasNewFrame()) return false;
  const std::shared_ptr<platform::TextureStream> frame = capture->ReadFrame();
  if (!frame) return false;
  auto newFaces = std::make_shared<FaceList>();
  auto newActions = std::make_shared<ActionList>();
  showFrame(frame);
  if (tracker) tracker->Update(*frame);
  // Set by showFrame above at the latest, so it holds a value here.
  const glm::vec2 s = *size;
  cnnsegg& seg = loadCnnsegg();
  // Segmentation is initialised at the first frame that needs it, since the picture size is known
  // by then.
  if (cnnSegMark && !seg.IsInitialize()) seg.Initialize(static_cast<int>(s.x), static_cast<int>(s.y));
  if (cnnSegMark) seg.Update(frame, def);
  if (tracker) trackedFaces(*tracker, s, *newFaces, newActions.get());
  // Built aside and put in place whole, before the overlays and the new-frame functions, so both
  // work with this frame's results.
  faces = newFaces;
  actioninfos = newActions;
  pointrenders.show(*faces);
  newframecallback.run();
  return true;
}

void windowsvideodetect_camera::ActiveActions(const std::vector<int>& actions) {
  platform::host::desktopDetection().ActiveActions(actions);
}

std::shared_ptr<windowsvideodetect_camera> loadWindowsvideodetectCamera() {
  struct Holder {
    std::shared_ptr<windowsvideodetect_camera> detector = std::make_shared<windowsvideodetect_camera>();
  };
  // The holder lives in the script state, so repeated calls there give the same detector.
  return platform::currentState().get<Holder>().detector;
}

}  // namespace videodecet
