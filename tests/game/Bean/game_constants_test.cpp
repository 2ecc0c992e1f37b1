/*
 * Compares the numeric codes and text keys of GameConstants with literal values, row by row from
 * one table, so that renumbering a constant fails a named row.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/Bean/GameConstants.h"

namespace {

using namespace GameConstants;

// The codes are shared with the host and the server: a changed number breaks the wire.
TEST(GameConstants, CodesOnTheWire) {
  // The name is streamed into the failure text; without it a mismatch would show two bare numbers
  // and not the row they came from.
  struct Code { int actual, expected; const char* name; };
  // Only the first row has to spell out Code: that fixes the element type of the braced list, and
  // the other rows convert to it. The sizes count down, from S at 4 to XL at 1. The two ChickType
  // rows are compared with PlayerType instead of a number, which ties both sets together: a side
  // code may be used for a player or a chick alike. EXPECT_EQ lets the loop go on, so one run
  // lists all wrong rows.
  for (Code c : {Code{PlayerType::ENEMY, 1, "ENEMY"}, {PlayerType::FRIEND, 2, "FRIEND"},
                 {PlayerId::PLAYER_UNDEFINE, 0, "PLAYER_UNDEFINE"}, {PlayerId::PLAYER_A, 1, "PLAYER_A"},
                 {PlayerId::PLAYER_B, 2, "PLAYER_B"}, {PlayerId::PLAYER_C, 3, "PLAYER_C"},
                 {PlayerId::PLAYER_D, 4, "PLAYER_D"}, {GameType::GAME_1V1, 1, "GAME_1V1"},
                 {GameType::GAME_2V2, 2, "GAME_2V2"}, {PlayerPosType::PLAYER_POS_1V1, 1, "PLAYER_POS_1V1"},
                 {PlayerPosType::PLAYER_POS_2V2_LEFT, 2, "PLAYER_POS_2V2_LEFT"},
                 {PlayerPosType::PLAYER_POS_2V2_RIGHT, 3, "PLAYER_POS_2V2_RIGHT"},
                 {PlayerGender::GENDER_MAN, 1, "GENDER_MAN"}, {PlayerGender::GENDER_FEMALE, 2, "GENDER_FEMALE"},
                 {ChickType::ENEMY, PlayerType::ENEMY, "ChickType::ENEMY"},
                 {ChickType::FRIEND, PlayerType::FRIEND, "ChickType::FRIEND"},
                 {ChickSize::CHICK_SIZE_S, 4, "CHICK_SIZE_S"}, {ChickSize::CHICK_SIZE_M, 3, "CHICK_SIZE_M"},
                 {ChickSize::CHICK_SIZE_L, 2, "CHICK_SIZE_L"}, {ChickSize::CHICK_SIZE_XL, 1, "CHICK_SIZE_XL"},
                 {OpType::OP_START_GAME, 1, "OP_START_GAME"}, {OpType::OP_END_GAME, 2, "OP_END_GAME"},
                 {OpType::OP_REFRESH_USER, 3, "OP_REFRESH_USER"},
                 {OpType::OP_REFRESH_GAME_STATS, 4, "OP_REFRESH_GAME_STATS"},
                 {OpType::OP_GAME_GUIDE, 5, "OP_GAME_GUIDE"}, {HostOpType::OP_GAME_GUIDE_END, 101, "OP_GAME_GUIDE_END"},
                 {HostOpType::OP_GAME_GUIDE_BORN, 102, "OP_GAME_GUIDE_BORN"},
                 {HostOpType::OP_GAME_GUIDE_PLACE_CHICKEN, 103, "OP_GAME_GUIDE_PLACE_CHICKEN"},
                 {HostOpType::OP_SOUND_BUTTON, 1000, "OP_SOUND_BUTTON"},
                 {HostOpType::OP_SOUND_CHICK_BORN, 1001, "OP_SOUND_CHICK_BORN"},
                 {HostOpType::OP_SOUND_PLACE_CHICKEN, 1002, "OP_SOUND_PLACE_CHICKEN"},
                 {HostOpType::OP_SOUND_QUILLMAR, 1003, "OP_SOUND_QUILLMAR"},
                 {HostOpType::OP_SOUND_SCORE_DEDUCTION, 1004, "OP_SOUND_SCORE_DEDUCTION"},
                 {HostOpType::OP_SOUND_SCORE_DEDUCTION_CONTINUE, 1005, "OP_SOUND_SCORE_DEDUCTION_CONTINUE"}})
    EXPECT_EQ(c.actual, c.expected) << c.name;

  // The constants are wrapped in std::string so that the characters are compared; two C strings
  // given to EXPECT_EQ would be compared by address.
  EXPECT_EQ(std::string(LanguageCode::LANGUAGE_CODE_EN), "en");
  EXPECT_EQ(std::string(LanguageCode::LANGUAGE_CODE_IN), "in");
  EXPECT_EQ(std::string(jsonkey::JSON_KEY_OPERATION_TYPE), "operation");
  EXPECT_EQ(std::string(jsonkey::JSON_KEY_OPERATION_INFO), "extInfo");
}

}  // namespace
