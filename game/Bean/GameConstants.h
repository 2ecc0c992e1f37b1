#pragma once
// The game's code tables: the numbers and texts that the logic, the screen, the host app and the game
// server agree on. Compare and send the members, never the bare numbers.
namespace GameConstants {

// A player's side as this client sees it.
struct PlayerType {
  static constexpr int ENEMY = 1;
  static constexpr int FRIEND = 2;
};

// The server's player numbers.
struct PlayerId {
  static constexpr int PLAYER_UNDEFINE = 0;
  static constexpr int PLAYER_A = 1;
  static constexpr int PLAYER_B = 2;
  static constexpr int PLAYER_C = 3;
  static constexpr int PLAYER_D = 4;
};

// The host's "gameType".
struct GameType {
  static constexpr int GAME_1V1 = 1;
  static constexpr int GAME_2V2 = 2;
};

// A player's seat on its side (the host's "playerPosType").
struct PlayerPosType {
  static constexpr int PLAYER_POS_1V1 = 1;
  static constexpr int PLAYER_POS_2V2_LEFT = 2;
  static constexpr int PLAYER_POS_2V2_RIGHT = 3;
};

// The host's "sex".
struct PlayerGender {
  static constexpr int GENDER_MAN = 1;
  static constexpr int GENDER_FEMALE = 2;
};

// A chick's side; the same values as PlayerType, so a player's side is the side of its chicks.
struct ChickType {
  static constexpr int ENEMY = 1;
  static constexpr int FRIEND = 2;
};

// A chick's size. The codes run backwards: the smallest chick has the largest code.
struct ChickSize {
  static constexpr int CHICK_SIZE_S = 4;
  static constexpr int CHICK_SIZE_M = 3;
  static constexpr int CHICK_SIZE_L = 2;
  static constexpr int CHICK_SIZE_XL = 1;
};

// The host's operations ("operation" of each element the host passes to OnData).
struct OpType {
  static constexpr int OP_START_GAME = 1;
  static constexpr int OP_END_GAME = 2;
  static constexpr int OP_REFRESH_USER = 3;
  static constexpr int OP_REFRESH_GAME_STATS = 4;
  static constexpr int OP_GAME_GUIDE = 5;
};

// Tutorial languages (the host's "language").
struct LanguageCode {
  static constexpr const char* LANGUAGE_CODE_EN = "en";
  static constexpr const char* LANGUAGE_CODE_IN = "in";
};

// Codes the game sends to the host with sendData, beside the bridge's own data codes 0 and 3.
struct HostOpType {
  static constexpr int OP_GAME_GUIDE_END = 101;
  static constexpr int OP_GAME_GUIDE_BORN = 102;
  static constexpr int OP_GAME_GUIDE_PLACE_CHICKEN = 103;
  static constexpr int OP_SOUND_BUTTON = 1000;
  static constexpr int OP_SOUND_CHICK_BORN = 1001;
  static constexpr int OP_SOUND_PLACE_CHICKEN = 1002;
  static constexpr int OP_SOUND_QUILLMAR = 1003;
  static constexpr int OP_SOUND_SCORE_DEDUCTION = 1004;
  static constexpr int OP_SOUND_SCORE_DEDUCTION_CONTINUE = 1005;
};

// Keys of each element of the host's operation list.
struct jsonkey {
  static constexpr const char* JSON_KEY_OPERATION_TYPE = "operation";
  static constexpr const char* JSON_KEY_OPERATION_INFO = "extInfo";
};

}  // namespace GameConstants
