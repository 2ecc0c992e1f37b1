#pragma once
// Message ids of the game's server protocol: every id is n * 256 + 170, n from 150 to 157.

namespace IProtoHelper {

inline constexpr int PQuillmarStartNotify = 38570;              // 0x96AA, server notice (unused)
inline constexpr int PQuillmarOpponentOperationNotify = 38826;  // 0x97AA, push: another player placed
inline constexpr int PCS_AddChickenReq = 39082;                 // 0x98AA
inline constexpr int PCS_AddChickenRes = 39338;                 // 0x99AA
inline constexpr int PCS_PullQuillmarScoreReq = 39594;          // 0x9AAA
inline constexpr int PCS_PullQuillmarScoreRes = 39850;          // 0x9BAA
inline constexpr int PCS_PullQuillmarGameStatusReq = 40106;     // 0x9CAA
inline constexpr int PCS_PullQuillmarGameStatusRes = 40362;     // 0x9DAA

}  // namespace IProtoHelper
