// King and pawn against king: win or draw for every placement, for both sides
// to move. Squares are seen from the pawn side: for a Black pawn every square s
// becomes 63 - s. Byte 384 * king + 6 * defending king + (pawn rank - 1) holds
// one bit per pawn file; a set bit is a win for the pawn side.
#pragma once

#include <cstdint>

#include "board/types.h"

inline constexpr int KPK_TABLE_SIZE = 64 * 64 * 6;

// Constant data written by tools/kpk_generator.cpp.
extern const uint8_t kpk_attacker_to_move[KPK_TABLE_SIZE];
extern const uint8_t kpk_defender_to_move[KPK_TABLE_SIZE];

inline constexpr int kpk_index(Square king, Square defender, Square pawn) {
    return 384 * king + 6 * defender + rank_of(pawn) - 1;
}

// A pawn that cannot stand where it is (first or last rank) wins nothing.
inline bool kpk_wins(const uint8_t* table, Square king, Square defender, Square pawn) {
    const int r = rank_of(pawn);
    if (r < 1 || r > 6) return false;
    return (table[kpk_index(king, defender, pawn)] >> file_of(pawn)) & 1;
}
