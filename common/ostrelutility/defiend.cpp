/*
 * Picks the compressed-image folder and extension for the running platform when the table is
 * built, and fills skinning material patterns. The table belongs to the current script state,
 * while the constructor also works without one by taking the desktop switches.
 */
#include "common/ostrelutility/defiend.h"

#include "platform/engine/script_state.h"

Defined::Defined() {
  // The platform's own compressed images; without a known platform, the low-resolution set.
  const platform::PlatformSwitches s =
      platform::hasCurrentState() ? platform::currentEngine().switches() : platform::PlatformSwitches::desktop();
  if (s.PLATFORM_ANDROID) {
    compress_root = compress_android_root;
    compress_ext = compress_android_ext;
  } else if (s.PLATFORM_IOS) {
    compress_root = compress_ios_root;
    compress_ext = compress_ios_ext;
  } else if (s.PLATFORM_WINDOWS) {
    compress_root = compress_windows_root;
    compress_ext = compress_windows_ext;
  } else {
    compress_root = compress_lowresolution_root;
    compress_ext = compress_lowresolution_ext;
  }
}

const Defined& defined() { return platform::currentState().get<Defined>(); }

std::string formatMaterialPath(std::string_view pattern, int bones, std::string_view suffix) {
  std::string out(pattern);
  if (auto d = out.find("%d"); d != std::string::npos) out.replace(d, 2, std::to_string(bones));
  // Runs after the bone count is in place: "nl_skeleton%dbdual%s.material" with 30 and "_t" gives
  // "nl_skeleton30bdual_t.material"; an empty suffix just removes the "%s".
  if (auto s = out.find("%s"); s != std::string::npos) out.replace(s, 2, suffix);
  return out;
}
