// What the multiplication-indexed slider tables are built from: the relevant
// occupancy masks and the stored multipliers (tools/find_magics.cpp made them).
#pragma once

#include "board/types.h"

inline constexpr int BISHOP_ATTACK_ENTRIES = 5248;
inline constexpr int ROOK_ATTACK_ENTRIES = 102400;

// The squares whose occupancy can change a slider's attacks: its empty-board
// lines without the edge squares it does not stand on. Needs the line tables.
Bitboard bishop_relevant_mask(Square s);
Bitboard rook_relevant_mask(Square s);

extern const uint64_t bishop_multipliers[64];
extern const uint64_t rook_multipliers[64];
