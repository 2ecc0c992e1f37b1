#pragma once
// The detection module's table of constants (known as `defined` in the detection folder; the
// node toolkit's table of the same name is another one): the segmentation models, the status codes
// of the segmentation shell and the action codes. Read-only.
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace videodecet {

// The status codes the segmentation shell answers.
struct CnnsegFlag {
  int SUCCESS = 0;
  int FAILED = 1;
  int IDLE = 2;
  int INIT_SETTING_FAILED = 3;
  int LOAD_MODEL_PARAM_FAILED = 4;
  int LOAD_MODEL_BIN_FAILED = 5;
  int INPUT_DATA_FAILED = 6;
  int INPUT_MAT_FAILED = 7;
  int OUTPUT_PROCESS_FAILED = 8;
};

// The segmentation model files by name. The enciphered one is only named: nothing loads it.
struct CnnsegModle {
  std::string singleFrameFloat = "model_float";
  std::string singleFrameFix = "online_seg_model_218MFlops_0.947115916224_lk";
  std::string singleFrameFixCrypt = "online_seg_model_218MFlops_0.947115916224_lk_crypt";
};

// The action codes by name, one bit each. The behaviour editor names an action by its key here;
// detectors, the host and recorded files carry the code.
class TriggerType {
 public:
  struct Entry {
    std::string_view name;
    int code;
  };

  // In the order of their codes.
  static constexpr std::array<Entry, 16> kEntries = {{{"NULL", 0},
                                                      {"Blink", 2},
                                                      {"OpenMouth", 4},
                                                      {"ShakeHead", 8},
                                                      {"NodeHead", 16},
                                                      {"BrowJump", 32},
                                                      {"OK", 512},
                                                      {"Scissor", 1024},
                                                      {"ThumbUp", 2048},
                                                      {"Palm", 4096},
                                                      {"Pistol", 8192},
                                                      {"Love", 16384},
                                                      {"Holdup", 32768},
                                                      {"Congratulate", 131072},
                                                      {"FingerHeart", 262144},
                                                      {"IndexFinger", 1048576}}};

  const std::array<Entry, 16>& entries() const { return kEntries; }
  // The code of a key; nothing for a name that is not one.
  std::optional<int> operator[](std::string_view name) const;
};

struct Defined {
  // Folder of the segmentation models.
  std::string cnnseg_path = "comm:documents/cnnseg/model/";
  std::string singleFrameFloat = "model_float";
  CnnsegModle cnnseg_modle;
  // The model segmentation loads.
  std::string cnnseg_modle_use = "model_float";
  CnnsegFlag cnnsegFlag;
  TriggerType triggerType;
};

// The table of the current script state.
const Defined& defined();

}  // namespace videodecet
