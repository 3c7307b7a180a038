// The validity test of a single move, for moves that come from elsewhere
// (the hash table, the killers, the principal variation) rather than from a
// generator of this position.
#include "board/attacks.h"
#include "board/bitops.h"
#include "board/castling.h"
#include "board/geometry.h"
#include "board/position.h"
#include "board/side.h"
#include "movegen/gen_helpers.h"
#include "movegen/picker.h"

namespace {

template <Colour Us>
bool is_ours(PieceCode p) {
    if constexpr (Us == White)
        return p != EMPTY && p < BLACK_BIT;
    else
        return p > BLACK_BIT;
}

// Pawn moves. A capture must be one of the pawn's two diagonal steps (a
// square 7 or 9 further on the other edge of the board is not), en passant
// only onto the current en passant square with the pawn that passed in front
// of it, and exactly the moves onto the last rank are promotions.
template <Colour Us>
bool pawn_move_is_valid(Square from, Square to, uint32_t kind) {
    using S = Side<Us>;
    const PieceCode target = position().piece_on[to];
    const bool diagonal = (pawn_attacks[Us][from] & bit(to)) != 0;

    if ((S::relative_rank(to) == 7) != is_promotion(kind)) return false;
    if (kind == MOVE_EN_PASSANT) {
        // Only onto a square the generators would take en passant.
        const Square ep = en_passant_square<Us>();
        return ep != 0 && to == ep && diagonal;
    }
    if (kind != 0 && !is_promotion(kind)) return false;
    if (diagonal) return target != EMPTY;
    if (target != EMPTY) return false;
    if (to == from + S::forward) return true;
    return to == from + 2 * S::forward && S::relative_rank(from) == 1 &&
           position().piece_on[from + S::forward] == EMPTY;
}

// Castling is the king's move from the right's king square onto g1 or c1,
// under the generator's rules.
template <Colour Us>
bool castling_is_valid(Square from, Square to) {
    using S = Side<Us>;
    if (to == S::relative(G1))
        return from == castling_path<Us, true>().king_from && castling_allowed<Us, true>();
    if (to == S::relative(C1))
        return from == castling_path<Us, false>().king_from && castling_allowed<Us, false>();
    return false;
}

} // namespace

template <Colour Us>
bool move_is_valid(uint32_t move) {
    using S = Side<Us>;
    move &= MOVE_MASK;
    const Square from = move_from(move), to = move_to(move);
    const uint32_t kind = move_kind(move);
    const PieceCode piece = position().piece_on[from];
    const PieceCode target = position().piece_on[to];

    if (!is_ours<Us>(piece)) return false;
    // The castling king may land on its own rook's square, or stay where it is.
    if (kind == MOVE_CASTLE) return piece == S::king && castling_is_valid<Us>(from, to);
    if (is_ours<Us>(target) || target == (S::king ^ BLACK_BIT)) return false;

    const PieceCode type = piece & 7;
    if (type == W_PAWN) return pawn_move_is_valid<Us>(from, to, kind);
    if (kind != 0) return false; // en passant and promotions are pawn moves

    switch (type) {
    case W_KNIGHT:
        return (knight_attacks[from] & bit(to)) != 0;
    case W_LIGHT_BISHOP:
    case W_DARK_BISHOP:
        return (bishop_attacks(from) & bit(to)) != 0;
    case W_ROOK:
        return (rook_attacks(from) & bit(to)) != 0;
    case W_QUEEN:
        return (queen_attacks(from) & bit(to)) != 0;
    case W_KING:
        return (king_attacks[from] & bit(to) & ~current().attacks[~Us]) != 0;
    default:
        return false;
    }
}

template bool move_is_valid<White>(uint32_t);
template bool move_is_valid<Black>(uint32_t);

bool move_is_valid(uint32_t move) {
    return position().white_to_move ? move_is_valid<White>(move) : move_is_valid<Black>(move);
}
