#pragma once
// The toolkit's table of defaults (known as `defined`): limits, counts and shared material paths.
// Read-only once loaded.
#include <array>
#include <string>
#include <string_view>

struct Defined {
  Defined();

  // The longest image sequence that may be kept whole.
  int sequence_animation_keep_max_count = 5;
  // Layer cameras of the render queue.
  int queue_camera_count = 30;
  std::string blit_material_path = "comm:documents/material/imageblit.material";
  std::string model_simple_material_path = "comm:documents/material/nl_simple.material";
  // Skinning patterns: the integer takes the bone count, the text the transparency suffix ("_t" or
  // nothing), in that order (see formatMaterialPath).
  std::string model_dual_material_path = "comm:documents/material/nl_skeleton%dbdual%s.material";
  std::string model_matrix_material_path = "comm:documents/material/nl_skeleton%dbmatrix%s.material";
  std::string model_pbr_dual_material_path = "comm:documents/material/pbr_skeleton%dbdual%s.material";
  std::string model_pbr_matrix_material_path = "comm:documents/material/pbr_skeleton%dbmatrix%s.material";
  std::string model_pbr_material_path = "comm:documents/material/pbr.material";

  // Image compression: per-platform folders and extensions, the colour and opacity suffixes, and
  // the folder and extension of the platform the engine runs on.
  std::string compress_rgb = "_rgb";
  std::string compress_alpha = "_alpha";
  std::string compress_android_root = "/android/";
  std::string compress_android_ext = ".ktx";
  std::string compress_ios_root = "/ios/";
  std::string compress_ios_ext = ".pvr";
  std::string compress_windows_root = "/windows/";
  std::string compress_windows_ext = ".jpg";
  std::string compress_lowresolution_root = "/lowresolution/";
  std::string compress_lowresolution_ext = ".png";
  std::string compress_root;
  std::string compress_ext;

  // The six faces of the sky box.
  std::array<std::string, 6> skybox = {"comm:documents/skybox/right.jpg", "comm:documents/skybox/left.jpg",
                                       "comm:documents/skybox/top.jpg",   "comm:documents/skybox/bottom.jpg",
                                       "comm:documents/skybox/front.jpg", "comm:documents/skybox/back.jpg"};
};

// The table of the current script state.
const Defined& defined();

// Fills a skinning pattern: the first "%d" takes the bone count, the first "%s" the suffix.
std::string formatMaterialPath(std::string_view pattern, int bones, std::string_view suffix);
