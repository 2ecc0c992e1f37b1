/*
 * Defines the one UIGlobal table that the rendering and the scenario code read for sizes, draw
 * layers and asset paths. It is constant data with no code to run: the values are numbers and
 * string literals, so it is ready before any dynamic initialisation and can be read from any
 * thread. TrackInterface, for instance, takes its track sizes, layers and skeletons from here.
 */
#include "game/GameRender/UIGlobal.h"

namespace {

// The skeleton entries below all share this material, so changing it changes every one of them.
constexpr const char* kSpineMaterial = "comm:documents/material/spine_noraml.material";

}  // namespace

// The initialisers must stay in the order in which the header declares the fields, as C++
// requires. Five tracks of 100 with four gaps of 10 span 540, within the 582 of track_width. With
// larger layers further back, the track background (800) lies behind the tap glow (790), which
// lies behind the text (305). Some layers share a number, such as L_N_PLAYER_BLOOD and
// L_N_WAIT_CHICK at 299, so the numbers alone do not order those. The two code-indexed lists are
// written from code 1 on: waitChickenWeight[1] is the XL image and code 0 gives null.
const UIGlobalTable UIGlobal = {
    .game_area_offset_x = 0,
    .game_area_offset_y = 8,
    .track_width = 582,
    .single_track_width = 100,
    .single_track_height = 690,
    .single_track_margin = 10,
    .track_design_height = 18.5,
    .chick_born_defaul_interval = 4,
    .wait_chicken_width = 57,
    .font = {.default_font = "docs:font/FredokaOne-Regular.ttf"},

    .layer_num =
        {
            .L_N_BACKGROUND = 1000,
            .L_N_TRACK_BG = 800,
            .L_N_TRACK = 790,
            .L_N_CHICKEN_VS = 780,
            .L_N_CHICKEN_VS_NUMBER = 779,
            .L_N_CHICKEN = 500,
            .L_N_CHICKEN_FRIEND = 400,
            .L_N_TEXT = 305,
            .L_N_PLAYER_INFO_BG = 302,
            .L_N_PLAYER_BLOOD_WARN = 301,
            .L_N_PLAYER_BLOOD_COIN = 300,
            .L_N_PLAYER_BLOOD = 299,
            .L_N_PLAYER_BLOOD_CHANGE_TIP = 298,
            .L_N_WAIT_CHICK = 299,
            .L_N_WAIT_CHICK_WEIGHT = 298,
            .L_N_PLAYER_AVATAR = 296,
            .L_N_PLAYER_NICK_NAME = 210,
            .L_N_PLAYER_GENDER = 200,
            .L_N_GUIDE = 100,
        },

    .background = "docs:Image/bg.png",
    .trackbackground = "docs:Image/trackBg.png",
    .weightTip = "docs:Image/vs.png",
    .waitChickenWeight = {{"docs:Image/WaitChickenWeight/chicken_weight_XL.png", "docs:Image/WaitChickenWeight/chicken_weight_L.png",
                           "docs:Image/WaitChickenWeight/chicken_weight_M.png", "docs:Image/WaitChickenWeight/chicken_weight_S.png"}},
    .playerGender = {{"docs:Image/man.png", "docs:Image/female.png"}},

    .track = {"docs:Image/Track/track_click.atlas", "docs:Image/Track/track_click.skel", kSpineMaterial},
    .textSpine = {"docs:Image/Text/Amazing.atlas", "docs:Image/Text/Amazing.skel", kSpineMaterial},
    .chicken = {"docs:Image/Chicken/chickenAnimate.atlas", "docs:Image/Chicken/chickenAnimate.skel", kSpineMaterial},
    .guideSpine1 = {"docs:Image/Guide/Guide1/guide1.atlas", "docs:Image/Guide/Guide1/guide1.skel", kSpineMaterial},
    .guideSpine2 = {"docs:Image/Guide/Guide2/guide2.atlas", "docs:Image/Guide/Guide2/guide2.skel", kSpineMaterial},
    .guideSpine3 = {"docs:Image/Guide/Guide3/guide3.atlas", "docs:Image/Guide/Guide3/guide3.skel", kSpineMaterial},
    .playerUpBg = {"docs:Image/bornLightUP/chikenbornLight_up.atlas", "docs:Image/bornLightUP/chikenbornLight_up.skel", kSpineMaterial},
    .playerDownBg = {"docs:Image/bornLightDown/chikenbornLight_down.atlas", "docs:Image/bornLightDown/chikenbornLight_down.skel", kSpineMaterial},
    .enemyInfo = {"docs:Image/EnemyPlayerInfo/enemy_touxiang.atlas", "docs:Image/EnemyPlayerInfo/enemy_touxiang.skel", kSpineMaterial},
    .friendInfo = {"docs:Image/MyPlayerInfo/self_touxiang.atlas", "docs:Image/MyPlayerInfo/self_touxiang.skel", kSpineMaterial},
    .enemyCountDown = {"docs:Image/EnemyCountDown/countdown.atlas", "docs:Image/EnemyCountDown/countdown.skel", kSpineMaterial},
    .friendCountDown = {"docs:Image/MyCountDown/countdown.atlas", "docs:Image/MyCountDown/countdown.skel", kSpineMaterial},
    .mybooldwarn = {"docs:Image/MyWarn/self_touxiang.atlas", "docs:Image/MyWarn/self_touxiang.skel", kSpineMaterial},
    .enemybooldwarn = {"docs:Image/EnemyWarn/enemy_touxiang.atlas", "docs:Image/EnemyWarn/enemy_touxiang.skel", kSpineMaterial},
    .coinSpine = {"docs:Image/coin/coin.atlas", "docs:Image/coin/coin.skel", kSpineMaterial},
};
