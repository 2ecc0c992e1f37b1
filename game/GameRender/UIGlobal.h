#pragma once
// The screen's geometry, draw layers and asset paths, read-only. Lengths are design pixels (720 wide,
// origin at the screen centre, y up); a larger layer number is drawn further back. The logic reads
// track_design_height (the track length in track units) and chick_born_defaul_interval.

// A list read by a game code (1-based, as the codes themselves): nothing for a code outside it.
template <int N>
struct CodeIndexedList {
  const char* entries[N];

  constexpr int size() const { return N; }
  constexpr const char* operator[](int code) const { return code >= 1 && code <= N ? entries[code - 1] : nullptr; }
};

struct UIGlobalSpine {
  const char* atlas;
  const char* skel;
  const char* material;
};

struct UIGlobalLayerNum {
  int L_N_BACKGROUND;
  int L_N_TRACK_BG;
  int L_N_TRACK;
  int L_N_CHICKEN_VS;
  int L_N_CHICKEN_VS_NUMBER;
  int L_N_CHICKEN;
  int L_N_CHICKEN_FRIEND;
  int L_N_TEXT;
  int L_N_PLAYER_INFO_BG;
  int L_N_PLAYER_BLOOD_WARN;
  int L_N_PLAYER_BLOOD_COIN;
  int L_N_PLAYER_BLOOD;
  int L_N_PLAYER_BLOOD_CHANGE_TIP;
  int L_N_WAIT_CHICK;
  int L_N_WAIT_CHICK_WEIGHT;
  int L_N_PLAYER_AVATAR;
  int L_N_PLAYER_NICK_NAME;
  int L_N_PLAYER_GENDER;
  int L_N_GUIDE;
};

struct UIGlobalFont {
  const char* default_font;
};

struct UIGlobalTable {
  double game_area_offset_x;
  double game_area_offset_y;
  double track_width;
  double single_track_width;
  double single_track_height;
  double single_track_margin;
  double track_design_height;
  double chick_born_defaul_interval;
  double wait_chicken_width;
  UIGlobalFont font;

  UIGlobalLayerNum layer_num;

  const char* background;
  const char* trackbackground;
  const char* weightTip;
  CodeIndexedList<4> waitChickenWeight;  // by ChickSize code: 1 XL ... 4 S
  CodeIndexedList<2> playerGender;       // by PlayerGender code

  UIGlobalSpine track;
  UIGlobalSpine textSpine;
  UIGlobalSpine chicken;
  UIGlobalSpine guideSpine1;
  UIGlobalSpine guideSpine2;
  UIGlobalSpine guideSpine3;
  UIGlobalSpine playerUpBg;
  UIGlobalSpine playerDownBg;
  UIGlobalSpine enemyInfo;
  UIGlobalSpine friendInfo;
  UIGlobalSpine enemyCountDown;
  UIGlobalSpine friendCountDown;
  UIGlobalSpine mybooldwarn;
  UIGlobalSpine enemybooldwarn;
  UIGlobalSpine coinSpine;
};

extern const UIGlobalTable UIGlobal;
