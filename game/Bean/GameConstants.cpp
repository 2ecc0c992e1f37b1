#include "game/Bean/GameConstants.h"

namespace GameConstants {

// The logic hands a player's side on as the side of that player's chicks, and the records treat any
// side other than ENEMY as FRIEND: both rest on these equalities.
static_assert(ChickType::ENEMY == PlayerType::ENEMY);
static_assert(ChickType::FRIEND == PlayerType::FRIEND);
// Screen lists of size pictures are indexed by the code itself, 1 (XL) to 4 (S).
static_assert(ChickSize::CHICK_SIZE_XL == 1 && ChickSize::CHICK_SIZE_L == 2 && ChickSize::CHICK_SIZE_M == 3 &&
              ChickSize::CHICK_SIZE_S == 4);

}  // namespace GameConstants
