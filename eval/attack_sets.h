// Who attacks what: the attack, checker and discoverer sets of the current
// ply record, and the pinner tables behind the discoverers.
#pragma once

#include <cstdint>

#include "board/bitops.h"
#include "board/position.h"
#include "board/side.h"

// For a single blocker between a White bishop, rook or queen and the Black
// king (a member of white_discoverers), the square of that slider. Valid only
// for members of the current record's set; the slider handled last wins when
// two share one blocker. Not restored by unmake.
extern uint8_t pinner_square[64];
// The same for Black sliders against the White king (black_discoverers).
extern uint8_t black_pinner_square[64];

// Fills white_attacks, black_attacks, both king-checker sets and both
// discoverer sets of the current record from the board, and the pinner tables.
void compute_attacks();

// The pinner table of side Us's sliders.
template <Colour Us>
inline uint8_t* pinners() {
    if constexpr (Us == White)
        return pinner_square;
    else
        return black_pinner_square;
}

// Our slider on s does not attack their king but stands on an empty-board line
// of one kind to it; slider_attacks and king_attacks_same_kind are the attacks
// of that kind from s and from their king. What both reach is the single
// blocker in between (empty with two or more): it joins our discoverers and
// remembers s as its pinner. Returns the blocker set.
template <Colour Us>
inline Bitboard note_blocker(Square s, Bitboard slider_attacks, Bitboard king_attacks_same_kind,
                             PlyState& st) {
    const Bitboard blocker = slider_attacks & king_attacks_same_kind;
    Side<Us>::discoverers(st) |= blocker;
    if (blocker) pinners<Us>()[lsb(blocker)] = uint8_t(s);
    return blocker;
}
