// What the stages of the piece pass share: the pawn attacks and king zones of
// both sides, the slider attacks from each king, and a few piece sets.
#pragma once

#include "board/bitops.h"
#include "board/geometry.h"
#include "board/position.h"
#include "board/side.h"
#include "eval/pawn_spans.h"
#include "eval/pawns.h"
#include "eval/piece_terms.h"

// Indexed by colour.
struct PassBoard {
    Bitboard pawn_attacks[2];     // squares the side's pawns attack
    Bitboard king_zone[2];        // king_attacks of the side's king
    Bitboard king_diagonals[2];   // bishop attacks from the side's king
    Bitboard king_orthogonals[2]; // rook attacks from the side's king
};

template <Colour Us>
inline Bitboard minors_and_rooks_of() {
    return pieces(Side<Us>::knight) | bishops<Us>() | pieces(Side<Us>::rook);
}

// A rook or queen next to a cornered king, on the file beside it.
inline constexpr Bitboard corner_neighbour_file(int king_file) {
    return king_file == 0 ? 0x0202020202020202ULL : king_file == 7 ? 0x4040404040404040ULL : 0;
}
