#include "common/base/render/baseapptextnode.h"

#include "common/base/appinvoker.h"
#include "common/base/utils.h"
#include "common/core/callbackhandle.h"
#include "common/core/scripttable.h"
#include "common/core/utility.h"
#include "platform/engine/file_system.h"
#include "platform/engine/script_state.h"

BaseAppTextNode::BaseAppTextNode()
    : VirtualNode(AdoptNode{}), image(std::make_unique<BaseImageNode>()),
      self_(std::make_shared<BaseAppTextNode*>(this)) {
  image->SetShow(false);
  node = image->node;
}

std::string BaseAppTextNode::getResourceKey(const std::string& str, double size, const glm::vec4& color,
                                            const std::optional<std::string>& font, double max_width,
                                            int alignment, bool single_line) {
  std::string key = str;
  auto field = [&key](const std::string& value) { key.append(1, '-').append(value); };
  for (double v : {size, double(color.r), double(color.g), double(color.b), double(color.a)}) field(numberText(v));
  field(font.value_or(""));
  field(numberText(max_width));
  field(numberText(alignment));
  field(single_line ? "true" : "false");
  return key;
}

std::string BaseAppTextNode::getResourceFile(const std::string& key) {
  return "text/" + std::to_string(hash(ScriptValue(key))) + ".png";
}

void BaseAppTextNode::loadPicture(const std::string& path) {
  image->CreateResource(path);
  // Factors given before the file came apply to its natural size now.
  if (_scale != 1) image->SetLocalScale(_scale);
}

void BaseAppTextNode::CreateResource(const std::string& str, double size, const glm::vec4& color,
                                     const std::optional<std::string>& font, double width, int alignment,
                                     bool single_line, std::function<void()> sourceready_cb) {
  const std::string fontName = font.value_or("");
  debug_log("[app-task] BaseAppTextNode create resource");
  const std::string file = getResourceFile(getResourceKey(str, size, color, fontName, width, alignment, single_line));
  const std::string path = "root:" + file;
  wantShow_ = true;

  if (platform::currentEngine().get<platform::FileSystem>().exists(path)) {
    debug_log("[app-task] BaseAppTextNode image resource file exist, will reuse");
    loadPicture(path);
    image->SetShow(true);
    if (sourceready_cb) sourceready_cb();
    return;
  }

  AppCallbackHandle* entry = appCallbackHandle();
  if (!entry) {
    WARNING("BaseAppTextNode: the entry offers no host-task registry to answer the text task; \"" + str +
            "\" is not drawn");
    return;
  }
  std::weak_ptr<BaseAppTextNode*> weak = self_;
  const int64_t opid = entry->registerRenderCallback(
      [weak, path, ready = std::move(sourceready_cb)](bool is_success, const std::optional<std::string>&) {
        auto self = weak.lock();
        if (!self || !is_success) return;
        BaseAppTextNode& widget = **self;
        debug_log("[app-task] BaseAppTextNode callback will create image resource");
        widget.loadPicture(path);
        widget.image->SetShow(widget.wantShow_);
        // Last: the ready function may drop other widgets.
        if (ready) {
          auto call = ready;
          call();
        }
      });
  debug_log("[app-task] BaseAppTextNode will do text render task, opid:%s", opid);
  AppInvoker().doTaskRenderTextInApp(opid, str, width, color, size, fontName, alignment, single_line, file);
}

void BaseAppTextNode::SetShow(bool show) {
  wantShow_ = show;
  image->SetShow(show);
}

void BaseAppTextNode::SetLayer(double layer) { image->SetLayer(layer); }

void BaseAppTextNode::SetLocalScale(double s) {
  _scale *= s;
  if (image->GetSize()) image->SetLocalScale(_scale);
}

void BaseAppTextNode::SetLocalPosition(glm::vec3 pos) { image->SetLocalPosition(pos); }

void BaseAppTextNode::SetLocalRotation(std::optional<double> angle) { image->SetLocalRotation(angle); }

void BaseAppTextNode::Clear() { SetShow(false); }
