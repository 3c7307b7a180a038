// Pawn-structure geometry: file neighbourhoods, the squares ahead of a pawn,
// passed spans, support and connection zones, a king's central diagonal and
// the escort squares of a running pawn. Indexed [colour][square] where the
// direction of play matters; "ahead" and "above" mean towards the far side.
#pragma once

#include "board/geometry.h"
#include "board/side.h"
#include "board/types.h"

extern Bitboard adjacent_files[8];
extern Bitboard files_left_of[8];  // every file with a smaller index
extern Bitboard files_right_of[8]; // every file with a larger index

// Ranks counted from the colour's own side: at or above r, strictly above r.
extern Bitboard ranks_from[2][8];
extern Bitboard ranks_above[2][8];

extern Bitboard ahead_on_file[2][64];  // the same file, in front of the square
extern Bitboard passed_span[2][64];    // own and adjacent files, in front
extern Bitboard support_zone[2][64];   // adjacent files, level or behind
extern Bitboard connection_zone[64];   // adjacent files, two ranks either way
extern Bitboard central_diagonal[64];  // the king's diagonal towards the centre files
extern Bitboard escort_squares[2][64]; // king squares that walk a pawn home

// Called by init_pawn_table_records.
void init_pawn_spans();

// The rearmost square of a non-empty set as seen by Us (lowest for White).
template <Colour Us>
inline Square rearmost(Bitboard b) {
    if constexpr (Us == White)
        return __builtin_ctzll(b);
    else
        return 63 - __builtin_clzll(b);
}
// The most advanced square of a non-empty set as seen by Us.
template <Colour Us>
inline Square foremost(Bitboard b) {
    return rearmost<~Us>(b);
}

// The king stands on s or next to it.
inline bool king_holds(Square king, Square s) {
    return ((king_attacks[s] | (Bitboard(1) << s)) >> king) & 1;
}

// Squares attacked by a set of pawns of colour Us, all at once.
template <Colour Us>
inline constexpr Bitboard pawn_attack_span(Bitboard pawns) {
    if constexpr (Us == White)
        return ((pawns & ~FILE_A) << 7) | ((pawns & ~FILE_H) << 9);
    else
        return ((pawns & ~FILE_A) >> 9) | ((pawns & ~FILE_H) >> 7);
}
