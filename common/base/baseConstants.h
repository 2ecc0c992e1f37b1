#pragma once
// The screen and design constants table, one per script state: every module sees the same one.
#include <string>

struct BaseDefine {
  // debug_log, debug_log_tag and printTable write only while this is on.
  bool is_debug = false;
  double designwidth = 720;
  // Rewritten by the game entry on every valid view size.
  double screenwidth = 720;
  double screenhight = 1700;
  // screenwidth / designwidth; read by vec3, gScale and the widgets.
  double globalscale = 1;
  std::string spritematerial = "comm:documents/material/sprite_pixel.material";
  std::string spriteaddmaterial = "comm:documents/material/sprite_add.material";
  std::string fontmaterial = "comm:documents/material/font.material";
};

// The table of the current script state.
BaseDefine& basedefine();
