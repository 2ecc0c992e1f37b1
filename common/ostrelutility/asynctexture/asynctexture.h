#pragma once
// One image sequence played at a fixed frame rate: a folder of numbered colour frames and,
// optionally, opacity frames of the same numbering. The frames are loaded on the worker threads
// (textureloader), the due one and the one after it, so the script thread never waits for a file;
// while a frame is loading the one shown before is returned. At most three frames are held unless
// a short sequence is kept whole.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/engine/service_value.h"
#include "platform/engine/texture.h"

class AsyncTexture : public std::enable_shared_from_this<AsyncTexture> {
 public:
  static constexpr int RGB_INDEX = 1;
  static constexpr int ALPHA_INDEX = 2;

  using TexturePtr = std::shared_ptr<platform::Texture>;
  struct UpdateResult {
    TexturePtr rgb;
    int frame = -1;
    TexturePtr alpha;
    bool playing = false;
  };

  // Resets and registers the answer function with the entry's service callback registry. The
  // registry holds the object weakly: once the owner drops it, late answers are dropped.
  static std::shared_ptr<AsyncTexture> create();

  // The highest frame rate of sequences loaded afterwards, for every object of this state. A rate
  // that is not a frame rate (isFrameRate) is refused with one ERROR and the cap stays.
  static void SetMaxfps(double fps);
  static double GetMaxfps();
  static bool Wait();
  static bool Clear();

  void ReStart();
  // A negative or NaN time counts as 0 (the clock never runs before the first frame).
  void SetAccTime(double seconds);
  double GetTotalTime() const { return totalTime; }
  void _Reset();
  void AutoSkip() { autoskip = true; }
  void SetKeepSource(bool keep) { keepsource = keep; }
  // Keeps every loaded frame when the sequence has at most `sequence_animation_keep_max_count`
  // frames; raises "call this function after loaded!" before a successful SequentialLoad.
  void TryKeepTexture();
  void UsingPremultiplyAlphaMode() { premul = true; }
  // True when frames were found. Refused with one ERROR (false, nothing plays): a rate that is not
  // a frame rate (isFrameRate), and a first frame whose frames do not all fit 0 .. INT_MAX.
  bool SequentialLoad(double fps, bool loop, int first, const std::string& pattern,
                      const std::optional<std::string>& alphaPattern = std::nullopt, int loopcount = 0);
  // Requests the first frames without moving the clock.
  void Preloading() { Update(0); }
  bool isPlaying() const { return isPlaying_; }
  int _GetNextIndex(int k) const;
  // The colour file of frame k and, with an opacity sequence, its opacity file.
  std::pair<std::string, std::optional<std::string>> _GetFileName(int k) const;
  void ResetLoopCount() { curLoopCount = 0; }
  int GetLoopCount() const { return curLoopCount; }
  bool IsNewStart() const { return accTime == 0; }
  // Loads the current frame's colour file on the calling thread (start-up only): its size, or
  // (128, 128) when it cannot be made.
  glm::vec2 GetSize() const;
  int GetNextLoopCount(double dt) const;
  UpdateResult Update(double dt);

  // The answer of the texture-load service.
  void onTexture(int frame, int channel, TexturePtr texture);

  double accTime = 0;
  double fixedtimespan = 0;
  bool autoskip = false;
  int currentOrder = -1;
  int nextOrder = -1;
  int lastOrder = -1;
  bool isLoop = false;
  bool premul = false;
  bool keepsource = false;
  // Frame number -> channel list (index 0 colour, 1 opacity).
  std::map<int, std::array<TexturePtr, 2>> textures;
  double totalTime = 0;
  int texCnt = 0;
  bool keeptexture = false;
  bool isLoading = false;
  bool isPlaying_ = false;
  int loadcount = 1;
  double fps = 0;
  int beginid = 0;
  bool alpha = false;
  std::string rootPath, pathFormat;
  std::string alphaRootPath, alphaPathFormat;
  std::string wildcard;
  int loopCount = 0;
  int curLoopCount = 0;
  platform::ServiceAgent agent;
  std::int64_t callbackindex = 0;

 private:
  AsyncTexture() = default;
  // The clock after a step of dt (negative counts as 0).
  double advanced(double dt) const;
  bool reachedEnd(double acc) const;
  int frameAt(double acc) const;
  bool held(int k) const;
  void request(int k);
  std::string fileOf(const std::string& root, const std::string& format, int k) const;

  // The name part's placeholder: where it stands, how long it is and its width.
  std::size_t placeAt_ = 0, placeLen_ = 0, alphaPlaceAt_ = 0, alphaPlaceLen_ = 0;
  int width_ = 0, alphaWidth_ = 0;
};

// The "%0Nd" placeholder of a file name: its position, its length and N; nothing when the name
// holds none (N from 1 to 64).
struct NumberPlaceholder {
  std::size_t at = 0;
  std::size_t length = 0;
  int width = 0;
};
std::optional<NumberPlaceholder> findNumberPlaceholder(const std::string& name);
// A rate a sequence can play at: finite, above 0, and with a finite frame period.
bool isFrameRate(double fps);
// Whether the frame numbers first .. first + count - 1 all lie in 0 .. INT_MAX.
bool framesFit(int first, int count);
// k written with leading zeros to `width` characters (a sign counts as one).
std::string paddedNumber(int k, int width);
