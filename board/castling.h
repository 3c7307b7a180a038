// Castling on any back-rank set-up (standard chess and Chess960): the king
// and rook each right names, the squares they pass, and the rights a move
// from or to a square keeps. The set-up of a position fills the tables; the
// search only reads them.
//
// A castling move is the king's move onto its target, g1 or c1 (g8, c8),
// with the castling kind; the rook comes from the right's square. With the
// standard set-up these are the usual moves e1g1 and e1c1.
#pragma once

#include "board/side.h"
#include "board/types.h"

struct CastlingPath {
    Square king_from, rook_from;
    Square king_to, rook_to;
    // The squares both pieces pass or land on, less the two pieces.
    Bitboard must_be_empty;
    // The squares the king crosses or lands on, less its own.
    Bitboard king_crosses;
    // Back-rank squares on the far side of the rook from the king's target:
    // a slider there is hidden by the rook until it leaves.
    Bitboard behind_rook;
};

// By right: White short, White long, Black short, Black long.
extern CastlingPath castling_paths[4];
// The rights a move from or to the square keeps.
extern uint8_t castle_mask[64];

template <Colour Us, bool Short>
inline const CastlingPath& castling_path() {
    return castling_paths[2 * Us + (Short ? 0 : 1)];
}
// The path of the castling move that ends on king_to.
template <Colour Us>
inline const CastlingPath& castling_path_to(Square king_to) {
    return castling_paths[2 * Us + (king_to == Side<Us>::relative(G1) ? 0 : 1)];
}

// Kings on e1 and e8, rooks in the corners.
void set_standard_castling();
// No right names a rook, and no square clears a right; then each right
// that names one is added.
void clear_castling();
// The right of colour c's king on king_square with the rook on
// rook_square: short when the rook stands on the h-file side of the king.
// Both squares are on c's back rank, the rook's file not the king's.
void add_castling_right(Colour c, Square king_square, Square rook_square);
// Whether every one of the rights that names a rook names the standard
// king and corner rook.
bool castling_is_standard(uint8_t rights);
