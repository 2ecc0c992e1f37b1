/*
 * Gives compile-time names to the strings that meta texts are built from. The struct has no state:
 * its members are static constants and one static constexpr function, so nothing has to be created
 * or initialised before use. Each of the two nested groups also has an array called all, which
 * repeats the group's constants in declaration order so that code can walk the group or test a
 * string for membership. hasInnerMeta decides from a type name alone whether a nested description
 * goes with it. A new string has to be entered twice, as a constant and in its group's array.
 */
#pragma once
// Keywords, field keys and type names of the meta texts that tell the host how to pack a request and
// unpack a response or a pushed message.
#include <array>
#include <string_view>

struct ProtoMetalConstants {
  // No entry of AgreementKey::all starts with two underscores, so neither this keyword nor the
  // next one can be mistaken for one of those field keys. A new field key has to keep to that.
  static constexpr std::string_view SORTED_KEYS = "__sorted_keys__";
  static constexpr std::string_view INNER_DATA_KEY_PRE = "__inner_meta__";

  // Field keys of the game's messages.
  struct AgreementKey {
    static constexpr std::string_view SEQ_ID = "seqId";
    static constexpr std::string_view APP_ID = "appId";
    static constexpr std::string_view PLAYER_ID = "playerId";
    static constexpr std::string_view PLAYER_UID = "playerUid";
    static constexpr std::string_view GAME_ROOM_ID = "gameRoomId";
    // A different key from chickenType further down; the records inside chickStats use
    // chickenType, so the two can't be swapped.
    static constexpr std::string_view CHICK_TYPE = "chickType";
    static constexpr std::string_view TRACK_TYPE = "trackType";
    static constexpr std::string_view CHICK_NUM = "chickNum";
    static constexpr std::string_view MS_TIME_STAMP = "msTimeStamp";
    static constexpr std::string_view REP_CHICK_TYPE = "replenishChickType";
    static constexpr std::string_view REP_CHICK_NUM = "replenishChickNum";
    static constexpr std::string_view RES_CODE = "resCode";
    // TrackChickenInfo::decodeChickStats wants a JSON list here, and in each record the seven
    // fields owner, placeRank, chickenType, direction, speed, headPos and isFlock. It spells those
    // names out itself, so changing a constant here does not change what it looks up.
    static constexpr std::string_view CHICK_STATS = "chickStats";
    static constexpr std::string_view OWNER = "owner";
    // Serves as the chick's id in decodeChickStats when no id query is set.
    static constexpr std::string_view PLACE_RANK = "placeRank";
    static constexpr std::string_view MY_NEXT_CHICK_TYPE = "myNextChickType";
    // The string has a small s in "stamp" where msTimeStamp has a capital one. JSON keys are case
    // sensitive, so each spelling must stay as it is.
    static constexpr std::string_view UPDATE_TIMES_STAMP = "updateTimestamp";
    static constexpr std::string_view CHICKEN_TYPE = "chickenType";
    static constexpr std::string_view DIRECTION = "direction";
    // Sent in thousandths within a chick record: decodeChickStats divides by 1000, so 1500 becomes
    // 1.5.
    static constexpr std::string_view SPEED = "speed";
    // Also in thousandths, and measured on one axis for both players; a client that is not player
    // A mirrors it on arrival.
    static constexpr std::string_view HEAD_POS = "headPos";
    static constexpr std::string_view GET_SCORE = "getScore";
    static constexpr std::string_view PLAYER_A_SCORE = "playerAScore";
    static constexpr std::string_view PLAYER_B_SCORE = "playerBScore";
    static constexpr std::string_view OPPONENT_ID = "opponentId";
    static constexpr std::string_view NEXT_CHICK_TYPE = "nextChickType";
    static constexpr std::string_view NEXT_CHICK_NUM = "nextChickNum";
    // In a chick record the value 1 alone means the chick is in the flock; 0 and 2 to 255 are
    // accepted and read as loose.
    static constexpr std::string_view IS_FLOCK = "isFlock";
    static constexpr std::string_view GAME_STATS = "gameStats";
    static constexpr std::string_view PLAYER_INFOS = "playerInfos";
    static constexpr std::string_view NEXT_CHICK_RANK = "nextChickRank";
    static constexpr std::string_view SCORE = "score";

    // Must stay below the constants, because a static member's initialiser sees only members
    // declared before it. The size is written by hand: with a number too small the array does not
    // compile, with one too large the tail fills up with empty strings.
    static constexpr std::array<std::string_view, 32> all = {
        SEQ_ID, APP_ID, PLAYER_ID, PLAYER_UID,
        GAME_ROOM_ID, CHICK_TYPE, TRACK_TYPE, CHICK_NUM,
        MS_TIME_STAMP, REP_CHICK_TYPE, REP_CHICK_NUM, RES_CODE,
        CHICK_STATS, OWNER, PLACE_RANK, MY_NEXT_CHICK_TYPE,
        UPDATE_TIMES_STAMP, CHICKEN_TYPE, DIRECTION, SPEED,
        HEAD_POS, GET_SCORE, PLAYER_A_SCORE, PLAYER_B_SCORE,
        OPPONENT_ID, NEXT_CHICK_TYPE, NEXT_CHICK_NUM, IS_FLOCK,
        GAME_STATS, PLAYER_INFOS, NEXT_CHICK_RANK, SCORE,
    };
  };

  // Wire types: scalars, lists of them, maps by key type and value type, maps of object lists.
  struct DataType {
    static constexpr std::string_view TYPE_UINT8 = "uint8";
    static constexpr std::string_view TYPE_UINT16 = "uint16";
    static constexpr std::string_view TYPE_UINT32 = "uint32";
    static constexpr std::string_view TYPE_UINT64 = "uint64";
    static constexpr std::string_view TYPE_FLOAT = "float";
    static constexpr std::string_view TYPE_STRING = "string";
    static constexpr std::string_view TYPE_DATA = "data";
    // The lists cover the same seven element types as the scalars above, "data" included.
    static constexpr std::string_view TYPE_LIST_UINT8 = "list_uint8";
    static constexpr std::string_view TYPE_LIST_UINT16 = "list_uint16";
    static constexpr std::string_view TYPE_LIST_UINT32 = "list_uint32";
    static constexpr std::string_view TYPE_LIST_UINT64 = "list_uint64";
    static constexpr std::string_view TYPE_LIST_STRING = "list_string";
    static constexpr std::string_view TYPE_LIST_FLOAT = "list_float";
    static constexpr std::string_view TYPE_LIST_DATA = "list_data";
    // Map names give the key type first and the value type second. Five key types (the four
    // unsigned widths and string) times seven value types make 35 names; float and data occur only
    // as values.
    static constexpr std::string_view TYPE_MAP_UINT8_UINT8 = "map_uint8_uint8";
    static constexpr std::string_view TYPE_MAP_UINT8_UINT16 = "map_uint8_uint16";
    static constexpr std::string_view TYPE_MAP_UINT8_UINT32 = "map_uint8_uint32";
    static constexpr std::string_view TYPE_MAP_UINT8_UINT64 = "map_uint8_uint64";
    static constexpr std::string_view TYPE_MAP_UINT8_STRING = "map_uint8_string";
    static constexpr std::string_view TYPE_MAP_UINT8_FLOAT = "map_uint8_float";
    static constexpr std::string_view TYPE_MAP_UINT8_DATA = "map_uint8_data";
    static constexpr std::string_view TYPE_MAP_UINT16_UINT8 = "map_uint16_uint8";
    static constexpr std::string_view TYPE_MAP_UINT16_UINT16 = "map_uint16_uint16";
    static constexpr std::string_view TYPE_MAP_UINT16_UINT32 = "map_uint16_uint32";
    static constexpr std::string_view TYPE_MAP_UINT16_UINT64 = "map_uint16_uint64";
    static constexpr std::string_view TYPE_MAP_UINT16_STRING = "map_uint16_string";
    static constexpr std::string_view TYPE_MAP_UINT16_FLOAT = "map_uint16_float";
    static constexpr std::string_view TYPE_MAP_UINT16_DATA = "map_uint16_data";
    static constexpr std::string_view TYPE_MAP_UINT32_UINT8 = "map_uint32_uint8";
    static constexpr std::string_view TYPE_MAP_UINT32_UINT16 = "map_uint32_uint16";
    static constexpr std::string_view TYPE_MAP_UINT32_UINT32 = "map_uint32_uint32";
    static constexpr std::string_view TYPE_MAP_UINT32_UINT64 = "map_uint32_uint64";
    static constexpr std::string_view TYPE_MAP_UINT32_STRING = "map_uint32_string";
    static constexpr std::string_view TYPE_MAP_UINT32_FLOAT = "map_uint32_float";
    static constexpr std::string_view TYPE_MAP_UINT32_DATA = "map_uint32_data";
    static constexpr std::string_view TYPE_MAP_UINT64_UINT8 = "map_uint64_uint8";
    static constexpr std::string_view TYPE_MAP_UINT64_UINT16 = "map_uint64_uint16";
    static constexpr std::string_view TYPE_MAP_UINT64_UINT32 = "map_uint64_uint32";
    static constexpr std::string_view TYPE_MAP_UINT64_UINT64 = "map_uint64_uint64";
    static constexpr std::string_view TYPE_MAP_UINT64_STRING = "map_uint64_string";
    static constexpr std::string_view TYPE_MAP_UINT64_FLOAT = "map_uint64_float";
    static constexpr std::string_view TYPE_MAP_UINT64_DATA = "map_uint64_data";
    static constexpr std::string_view TYPE_MAP_STRING_UINT8 = "map_string_uint8";
    static constexpr std::string_view TYPE_MAP_STRING_UINT16 = "map_string_uint16";
    static constexpr std::string_view TYPE_MAP_STRING_UINT32 = "map_string_uint32";
    static constexpr std::string_view TYPE_MAP_STRING_UINT64 = "map_string_uint64";
    static constexpr std::string_view TYPE_MAP_STRING_STRING = "map_string_string";
    static constexpr std::string_view TYPE_MAP_STRING_FLOAT = "map_string_float";
    static constexpr std::string_view TYPE_MAP_STRING_DATA = "map_string_data";
    // One map of object lists for each of the five key types.
    static constexpr std::string_view TYPE_MAP_UINT8_LIST_DATA = "map_uint8_list_data";
    static constexpr std::string_view TYPE_MAP_UINT16_LIST_DATA = "map_uint16_list_data";
    static constexpr std::string_view TYPE_MAP_UINT32_LIST_DATA = "map_uint32_list_data";
    static constexpr std::string_view TYPE_MAP_UINT64_LIST_DATA = "map_uint64_list_data";
    static constexpr std::string_view TYPE_MAP_STRING_LIST_DATA = "map_string_list_data";

    // The 54 entries are 7 scalars, 7 lists, 35 plain maps and 5 maps of object lists, which is a
    // quick check when a type is added.
    static constexpr std::array<std::string_view, 54> all = {
        TYPE_UINT8, TYPE_UINT16, TYPE_UINT32,
        TYPE_UINT64, TYPE_FLOAT, TYPE_STRING,
        TYPE_DATA, TYPE_LIST_UINT8, TYPE_LIST_UINT16,
        TYPE_LIST_UINT32, TYPE_LIST_UINT64, TYPE_LIST_STRING,
        TYPE_LIST_FLOAT, TYPE_LIST_DATA, TYPE_MAP_UINT8_UINT8,
        TYPE_MAP_UINT8_UINT16, TYPE_MAP_UINT8_UINT32, TYPE_MAP_UINT8_UINT64,
        TYPE_MAP_UINT8_STRING, TYPE_MAP_UINT8_FLOAT, TYPE_MAP_UINT8_DATA,
        TYPE_MAP_UINT16_UINT8, TYPE_MAP_UINT16_UINT16, TYPE_MAP_UINT16_UINT32,
        TYPE_MAP_UINT16_UINT64, TYPE_MAP_UINT16_STRING, TYPE_MAP_UINT16_FLOAT,
        TYPE_MAP_UINT16_DATA, TYPE_MAP_UINT32_UINT8, TYPE_MAP_UINT32_UINT16,
        TYPE_MAP_UINT32_UINT32, TYPE_MAP_UINT32_UINT64, TYPE_MAP_UINT32_STRING,
        TYPE_MAP_UINT32_FLOAT, TYPE_MAP_UINT32_DATA, TYPE_MAP_UINT64_UINT8,
        TYPE_MAP_UINT64_UINT16, TYPE_MAP_UINT64_UINT32, TYPE_MAP_UINT64_UINT64,
        TYPE_MAP_UINT64_STRING, TYPE_MAP_UINT64_FLOAT, TYPE_MAP_UINT64_DATA,
        TYPE_MAP_STRING_UINT8, TYPE_MAP_STRING_UINT16, TYPE_MAP_STRING_UINT32,
        TYPE_MAP_STRING_UINT64, TYPE_MAP_STRING_STRING, TYPE_MAP_STRING_FLOAT,
        TYPE_MAP_STRING_DATA, TYPE_MAP_UINT8_LIST_DATA, TYPE_MAP_UINT16_LIST_DATA,
        TYPE_MAP_UINT32_LIST_DATA, TYPE_MAP_UINT64_LIST_DATA, TYPE_MAP_STRING_LIST_DATA,
    };

    // True for the types whose elements are objects, which the meta describes with an inner meta:
    // "data", "list_data" and every map type whose value is "data" or "list_data".
    static constexpr bool hasInnerMeta(std::string_view type) {
      // "data" needs its own comparison because it lacks the underscore of the suffix test.
      // "map_uint8_list_data" passes by its suffix, while "list_uint8" fails both tests. Of the 54
      // names 12 pass. The test looks at the spelling only, so a string outside the list that ends
      // in "_data" passes too.
      return type == TYPE_DATA || type.ends_with("_data");
    }
  };
};
