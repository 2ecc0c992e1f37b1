/*
 * Plays a looping image clip and pairs each image number with the recorded line at the same
 * position. Initialize starts the clip and the parser service, whose answers come back through the
 * registered callback into insert. Update follows the clip's image number and drops the previous
 * copies, and takeCurrent makes new ones. The getters call takeCurrent too, so a line that arrives
 * after its image appeared is still picked up.
 */
#include "common/videodecet/windowsvideodetect_file.h"

#include "common/core/callbackhandle.h"
#include "common/core/utility.h"
#include "common/ostrelutility/renderqueue.h"
#include "common/videodecet/paserservice.h"
#include "platform/engine/file_system.h"
#include "platform/engine/script_state.h"
#include "platform/host/scripted_detection.h"

namespace videodecet {

void windowsvideodetect_file::Initialize(const std::string& imagedoc, const std::string& imagefile,
                                         const std::string& pointfile) {
  newframecallback = NewframeList(true);
  prepareKeypointDrawing();
  sequence = std::make_unique<SequenceAnimation>(kBlitMaterial);
  renderqueue().Before(*sequence);
  sequence->Play(imagedoc, imagefile, std::nullopt, kFps, true, 1);

  auto& services = platform::currentEngine().get<platform::WorkerServices>();
  registerPaserServices(services);
  service = services.CreateService(kPaserServiceAction);
  std::size_t points = kKeyPointCount;
  if (service) {
    const platform::ServiceValue count = service->Invoke("GetKeyPointCount");
    // The range is tested before the cast, so a negative or huge number never becomes a size: an
    // answer of 106 makes 106 points, while -1 or 5000 leaves kKeyPointCount.
    if (count.kind() == platform::ServiceValue::Kind::Number && count.asNumber() >= 0 && count.asNumber() <= 4096)
      points = static_cast<std::size_t>(count.asNumber());
  }
  pointrenders.create(points);

  // Lines are matched by position, so records kept from an earlier Initialize would shift the new
  // clip's lines. Frame 0 makes image 1 count as new in Update.
  actioninfos.clear();
  frames_.clear();
  faces_.reset();
  actions_.reset();
  currentframe = 0;

  ServiceCallbackHandle* registry = serviceCallbackHandle();
  if (!registry || !service) {
    WARNING("file detector: no service callback registry or parser service; no recorded detections");
    return;
  }
  // A weak pointer keeps the registered callback from holding the detector alive; an answer that
  // comes after its end gets an empty value.
  std::weak_ptr<windowsvideodetect_file> self = weak_from_this();
  auto [agent, index] = registry->RegisterCallback([self](const platform::ServiceArgs& results) {
    auto detector = self.lock();
    return detector ? detector->insert(results) : platform::ServiceValue();
  });
  service->Call("PaserFile", {agent, index, platform::ServiceValue::list({kRecordedSize.x, kRecordedSize.y}),
                              platform::FileSystem::joinPath(imagedoc, pointfile)});
  // The first frames need the recorded lines: the parse starts now, beside the rest of the
  // start-up, not when the entry call that made this detector ends.
  services.wakeWorkers();
}

// Both vectors grow in the same call, even when an answer holds no lists, so their indexes stay in
// step and takeCurrent need check only the size of frames_.
platform::ServiceValue windowsvideodetect_file::insert(const platform::ServiceArgs& results) {
  FaceList faces;
  std::vector<actioninfo> person;
  if (!results.empty() && results[0].kind() == platform::ServiceValue::Kind::List)
    for (const auto& f : results[0].asList()) faces.push_back(faceinfoFromValue(f));
  if (results.size() > 1 && results[1].kind() == platform::ServiceValue::Kind::List)
    for (const auto& a : results[1].asList()) person.push_back(actioninfoFromValue(a));
  frames_.push_back(std::move(faces));
  ActionList persons;
  persons.push_back(std::move(person));
  actioninfos.push_back(std::move(persons));
  return platform::ServiceValue(true);
}

void windowsvideodetect_file::takeCurrent() {
  // Copies already made for this image are kept, so changes made in place last until Update drops
  // them. With 10 recorded lines, image 10 reads index 9 and image 11 leaves both pointers null.
  if (faces_ || currentframe < 1 || static_cast<std::size_t>(currentframe) > frames_.size()) return;
  const std::size_t n = static_cast<std::size_t>(currentframe - 1);
  faces_ = std::make_shared<FaceList>(frames_[n]);
  actions_ = std::make_shared<ActionList>(actioninfos[n]);
}

bool windowsvideodetect_file::Update(double def) {
  if (!sequence) return false;
  const int frame = sequence->Update(def).second;
  if (frame == currentframe) return false;
  currentframe = frame;
  faces_.reset();
  actions_.reset();
  takeCurrent();
  if (faces_) pointrenders.show(*faces_);
  // Runs last, so a function that asks for the faces gets the new image's.
  newframecallback.run();
  return true;
}

std::shared_ptr<FaceList> windowsvideodetect_file::GetFaces() {
  takeCurrent();
  return faces_;
}

std::shared_ptr<ActionList> windowsvideodetect_file::GetActions() {
  takeCurrent();
  return actions_;
}

std::shared_ptr<platform::Texture> windowsvideodetect_file::GetVideoTexture() {
  return sequence ? sequence->GetCurrentTexture().first : nullptr;
}

void windowsvideodetect_file::ActiveActions(const std::vector<int>& actions) {
  platform::host::desktopDetection().ActiveActions(actions);
}

void windowsvideodetect_file::UpdateKeypoints(std::ptrdiff_t idx, const std::vector<glm::vec2>& keypoints) {
  const std::shared_ptr<FaceList> faces = GetFaces();
  if (!faces || idx < 0 || static_cast<std::size_t>(idx) >= faces->size()) {
    WARNING("file detector: UpdateKeypoints names face " + std::to_string(idx) + ", frame " +
            std::to_string(currentframe) + " has " + std::to_string(faces ? faces->size() : 0));
    return;
  }
  (*faces)[static_cast<std::size_t>(idx)].UpdateKeypoints(keypoints);
}

std::shared_ptr<windowsvideodetect_file> loadWindowsvideodetectFile() {
  struct Holder {
    // Shared ownership is required: weak_from_this in Initialize gives an empty pointer for a
    // detector no shared_ptr owns, and every answer would be dropped.
    std::shared_ptr<windowsvideodetect_file> detector = std::make_shared<windowsvideodetect_file>();
  };
  return platform::currentState().get<Holder>().detector;
}

}  // namespace videodecet
