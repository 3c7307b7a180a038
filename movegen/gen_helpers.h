// Small pieces shared by the generators: capturable pieces, pawn shifts,
// writing entries.
#pragma once

#include "board/attacks.h"
#include "board/bitops.h"
#include "board/castling.h"
#include "board/geometry.h"
#include "board/side.h"
#include "movegen/capture_order.h"

// Shift by a signed square offset (pawn steps of either side).
template <int Offset>
constexpr Bitboard shift(Bitboard b) {
    if constexpr (Offset > 0)
        return b << Offset;
    else
        return b >> -Offset;
}

// Pieces of side Us that can be captured: everything but the king.
template <Colour Us>
Bitboard capturable() {
    return pieces(Side<Us>::own_occupancy) & ~pieces(Side<Us>::king);
}

// Squares a pawn of side Us on a square of `pawns` attacks towards the a-file
// (left) or the h-file (right), without wrapping around the board edge.
template <Colour Us>
Bitboard pawn_attacks_left(Bitboard pawns) {
    return shift<Side<Us>::capture_left>(pawns & ~FILE_A);
}
template <Colour Us>
Bitboard pawn_attacks_right(Bitboard pawns) {
    return shift<Side<Us>::capture_right>(pawns & ~FILE_H);
}

// Bitboard of one relative rank (0 = the side's first rank).
template <Colour Us>
constexpr Bitboard relative_rank_mask(int r) {
    return Side<Us>::rank(r);
}

// The en passant square of the current record, if a pawn of side Us may
// really capture onto it: the enemy pawn that passed stands in front of it
// on our fifth rank and the square itself is empty. A square set up from
// outside that fails this would make a pawn vanish that is not there.
template <Colour Us>
Square en_passant_square() {
    using S = Side<Us>;
    const Square e = current().ep_square;
    if (e == 0 || S::relative_rank(e) != 5 || position().piece_on[e] != EMPTY) return 0;
    if (position().piece_on[e - S::forward] != Side<~Us>::pawn) return 0;
    return e;
}

// An enemy rook or queen behind our castling rook on the back rank, which
// the rook hides from the king's target until it leaves.
template <Colour Us>
bool rook_shields_target(const CastlingPath& path) {
    using T = Side<~Us>;
    const Bitboard behind = path.behind_rook & position().occupied;
    if (!behind) return false;
    const Square nearest = path.rook_from < path.king_to ? msb(behind) : lsb(behind);
    return ((pieces(T::rook) | pieces(T::queen)) & bit(nearest)) != 0;
}

// Castling of side Us to the short (g1) or long (c1) side: the right, the
// squares both pieces pass empty but for the two of them, the squares the
// king crosses safe (on the standard long side b1 may be attacked), no
// slider waiting behind the rook, and the king and the rook where the right
// says: the rights of a position set up from outside may name pieces that
// are not there, and castling then would conjure a rook onto the board.
template <Colour Us, bool Short>
bool castling_allowed() {
    using S = Side<Us>;
    const PlyState& st = current();
    const CastlingPath& path = castling_path<Us, Short>();
    return (st.castling & (Short ? S::short_castle : S::long_castle)) &&
           !(position().occupied & path.must_be_empty) && !(st.attacks[~Us] & path.king_crosses) &&
           position().piece_on[path.king_from] == S::king &&
           position().piece_on[path.rook_from] == S::rook && !rook_shields_target<Us>(path);
}

// Non-promoting pushes of our pawns on ranks 2..6, by ascending destination
// of the single step; a double push is written just before the single push
// of the same pawn. write(list, from, to) writes one entry.
template <Colour Us, typename Write>
ScoredMove* pawn_pushes(ScoredMove* list, Write write) {
    using S = Side<Us>;
    const Bitboard pawns =
        pieces(S::pawn) &
        ~(relative_rank_mask<Us>(0) | relative_rank_mask<Us>(6) | relative_rank_mask<Us>(7));
    for (Bitboard to_set = S::push(pawns) & ~position().occupied; to_set;) {
        const Square t = pop_lsb(to_set);
        if (S::relative_rank(t) == 2 && position().piece_on[t + S::forward] == EMPTY)
            list = write(list, t - S::forward, t + S::forward);
        list = write(list, t - S::forward, t);
    }
    return list;
}

inline ScoredMove* put(ScoredMove* list, Square from, Square to, uint32_t score, Move kind = 0) {
    *list = make_move_code(from, to, kind) | score;
    return list + 1;
}

// One entry per destination of a piece on `from`, scored by the row of the
// piece against whatever stands on the destination.
inline ScoredMove* put_all(ScoredMove* list, Square from, Bitboard to_set, const uint32_t* row) {
    while (to_set) {
        const Square to = pop_lsb(to_set);
        list = put(list, from, to, row[position().piece_on[to]]);
    }
    return list;
}

// The same without a score.
inline ScoredMove* put_each(ScoredMove* list, Square from, Bitboard to_set) {
    while (to_set) {
        *list = make_move_code(from, pop_lsb(to_set));
        ++list;
    }
    return list;
}

// Moves of every piece of from_set onto attacks(from) & to_set, ascending
// origin, ascending destination, each scored by the piece's row of the
// capture-order table against whatever stands on the destination.
template <typename Attacks>
ScoredMove* scored_piece_moves(ScoredMove* list, Bitboard from_set, Bitboard to_set,
                               Attacks attacks) {
    while (from_set) {
        const Square from = pop_lsb(from_set);
        list = put_all(list, from, attacks(from) & to_set,
                       capture_order_tables[position().piece_on[from]]);
    }
    return list;
}
