/*
 * Shows a picture from a file named after the request, or has the host fetch it. CreateResource
 * turns the request into a key and the key into a file name, then loads that file or registers a
 * callback and starts a download task. On success the callback swaps in a new BaseImageNode and
 * replays `_pos`, `_layer`, `_scale` and `_cur_show`, which the setters record as well as apply.
 * `node` and `trans` repeat those of the current picture, so they must change whenever `image`
 * does.
 */
#include "common/base/render/basenetimagenode.h"

#include "common/base/appinvoker.h"
#include "common/base/utils.h"
#include "common/core/callbackhandle.h"
#include "common/core/scripttable.h"
#include "common/core/utility.h"
#include "platform/engine/file_system.h"
#include "platform/engine/script_state.h"

BaseNetImageNode::BaseNetImageNode()
    : TransNode(AdoptNode{}), image(std::make_unique<BaseImageNode>()),
      self_(std::make_shared<BaseNetImageNode*>(this)) {
  // Matches the initial `_cur_show` of false, since a new BaseImageNode starts out shown.
  image->SetShow(false);
  node = image->node;
  trans = image->trans;
}

std::string BaseNetImageNode::getResourceKey(const std::optional<std::string>& defaultimg,
                                             const std::optional<std::string>& url, std::optional<double> size,
                                             std::optional<double> radius) {
  std::string key = defaultimg.value_or("");
  // Absent parts keep their dashes, so no default and the url "u" start the key with "-u-".
  // Changing this format changes the file names, and files stored under the old ones would no
  // longer be found.
  key.append(1, '-').append(url.value_or(""));
  key.append(1, '-').append(numberText(size.value_or(0)));
  key.append(1, '-').append(numberText(radius.value_or(0)));
  return key;
}

std::string BaseNetImageNode::getResourceFile(const std::string& key) {
  // The hash is a number, so slashes and other characters of a url never reach the file name.
  return "avatar/" + std::to_string(hash(ScriptValue(key))) + ".png";
}

void BaseNetImageNode::applyScale() {
  // Without a natural size SetLocalScale would throw; the factor then waits in `_scale` until a
  // picture is created.
  if (image->GetSize()) image->SetLocalScale(_scale);
}

void BaseNetImageNode::CreateResource(const std::optional<std::string>& defaultimg,
                                      const std::optional<std::string>& url, std::optional<double> size,
                                      std::optional<double> radius, TransNode* rootnode) {
  debug_log("[app-task] BaseNetImageNode CreateResource");
  const std::string file = getResourceFile(getResourceKey(defaultimg, url, size, radius));
  // The engine loads through `path` while the host is given `file`; both must name the same file,
  // or the callback would load something the host was not asked to write.
  const std::string path = "root:" + file;

  if (platform::currentEngine().get<platform::FileSystem>().exists(path)) {
    debug_log("[app-task] BaseNetImageNode callback path exist, path:%s", file);
    image->CreateResource(path);
    // Creating the picture sets the node back to its natural size, so the accumulated factor has
    // to be applied again afterwards.
    applyScale();
    return;
  }

  // The default goes in first: a host that answers inside the send then replaces it, and nothing
  // puts it back over the downloaded picture.
  if (defaultimg) {
    image->CreateResource(*defaultimg);
    applyScale();
  }

  AppCallbackHandle* entry = appCallbackHandle();
  if (!entry) {
    WARNING("BaseNetImageNode: the entry offers no host-task registry to answer the download task; " +
            url.value_or("") + " is not downloaded");
    return;
  }
  // The callback holds only a weak reference: `self_` goes with the widget, and lock() then gives
  // null instead of a dangling pointer. `rootnode` is captured as a plain pointer, so it must
  // exist for as long as the widget may still be waiting for its download.
  std::weak_ptr<BaseNetImageNode*> weak = self_;
  const int64_t opid =
      entry->registerRenderCallback([weak, path, rootnode](bool is_success, const std::optional<std::string>&) {
        auto self = weak.lock();
        if (!self || !is_success) return;
        BaseNetImageNode& widget = **self;
        debug_log("[app-task] BaseNetImageNode callback will create image resource, path:%s", path);
        // The old picture leaves the root before the assignment below destroys it.
        if (rootnode) rootnode->DetachNode(*widget.image);
        widget.image->SetShow(false);
        widget.image = std::make_unique<BaseImageNode>();
        widget.node = widget.image->node;
        widget.trans = widget.image->trans;
        if (rootnode) rootnode->AttachNode(*widget.image);
        // This has to come before SetLocalScale, which throws while the new picture has no natural
        // size.
        widget.image->CreateResource(path);
        if (widget._pos) widget.image->SetLocalPosition(*widget._pos);
        if (widget._layer) widget.image->SetLayer(*widget._layer);
        widget.image->SetLocalScale(widget._scale);
        widget.image->SetShow(widget._cur_show);
      });
  debug_log("[app-task] BaseNetImageNode will do download image task, opid:%s", opid);
  AppInvoker().doTaskDownloadImg(opid, url, size, radius, file);
}

void BaseNetImageNode::SetShow(bool show) {
  _cur_show = show;
  image->SetShow(show);
}

void BaseNetImageNode::SetLocalScale(double s) {
  // Unlike BaseImageNode, where the last factor wins, 2 and then 3 give 6 here.
  _scale *= s;
  applyScale();
}

void BaseNetImageNode::SetLayer(double layer) {
  _layer = layer;
  image->SetLayer(layer);
}

void BaseNetImageNode::SetLocalPosition(glm::vec3 pos) {
  pos.z = 0.0f;
  _pos = pos;
  image->SetLocalPosition(pos);
}
