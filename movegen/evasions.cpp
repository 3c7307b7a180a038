#include "movegen/evasions.h"

#include "movegen/capture_order.h"
#include "movegen/gen_helpers.h"

namespace {

// The queen promotion with its score, then the three others without.
inline ScoredMove* evasion_promotions(ScoredMove* list, Square from, Square to,
                                      uint32_t queen_score) {
    list = put(list, from, to, queen_score, MOVE_PROMO_QUEEN);
    list = put(list, from, to, 0, MOVE_PROMO_KNIGHT);
    list = put(list, from, to, 0, MOVE_PROMO_ROOK);
    return put(list, from, to, 0, MOVE_PROMO_BISHOP);
}

// A pawn of ours on `from` takes the checker on t.
template <Colour Us>
ScoredMove* pawn_takes_checker(ScoredMove* list, Square from, Square t) {
    const uint32_t score = capture_order_tables[Side<Us>::pawn][position().piece_on[t]];
    if (Side<Us>::relative_rank(t) == 7)
        return evasion_promotions(list, from, t, score + SCORE_EVASION_PROMO_QUEEN);
    return put(list, from, t, score);
}

template <Colour Us>
ScoredMove* pawn_evasions(ScoredMove* list, Bitboard blocks) {
    using S = Side<Us>;
    const Bitboard pawns = pieces(S::pawn);
    const uint32_t* row = capture_order_tables[S::pawn];
    // The checker, if it lies in the allowed squares, is their only piece there.
    const Bitboard checker = blocks & pieces(S::their_occupancy);
    // No pawn of ours stands behind our own first rank.
    if (checker && S::relative_rank(lsb(checker)) > 0) {
        const Square t = lsb(checker);
        // From the a-file side, then from the h-file side.
        if (file_of(t) != 0 && (pawns & bit(t - S::forward - 1)))
            list = pawn_takes_checker<Us>(list, t - S::forward - 1, t);
        if (file_of(t) != 7 && (pawns & bit(t - S::forward + 1)))
            list = pawn_takes_checker<Us>(list, t - S::forward + 1, t);
    }
    // En passant takes the checker when it is the pawn that has just passed.
    const Square u = en_passant_square<Us>();
    if (u != 0 && (blocks & bit(u - S::forward))) {
        if (file_of(u) != 0 && (pawns & bit(u - S::forward - 1)))
            list = put(list, u - S::forward - 1, u, row[S::pawn ^ BLACK_BIT], MOVE_EN_PASSANT);
        if (file_of(u) != 7 && (pawns & bit(u - S::forward + 1)))
            list = put(list, u - S::forward + 1, u, row[S::pawn ^ BLACK_BIT], MOVE_EN_PASSANT);
    }
    const Bitboard empty_blocks = blocks & ~position().occupied;
    // Single steps, by ascending origin (the order of the destinations).
    for (Bitboard to_set = S::push(pawns) & empty_blocks; to_set;) {
        const Square to = pop_lsb(to_set);
        if (S::relative_rank(to) == 7)
            list = evasion_promotions(list, to - S::forward, to, row[EMPTY]);
        else
            list = put(list, to - S::forward, to, row[EMPTY]);
    }
    // Double steps from the second rank over an empty square.
    const Bitboard first_step = S::push(pawns & relative_rank_mask<Us>(1)) & ~position().occupied;
    for (Bitboard to_set = S::push(first_step) & empty_blocks; to_set;) {
        const Square to = pop_lsb(to_set);
        list = put(list, to - 2 * S::forward, to, row[EMPTY]);
    }
    return list;
}

} // namespace

template <Colour Us>
ScoredMove* generate_evasions(ScoredMove* list, Bitboard targets) {
    using S = Side<Us>;
    PlyState& st = current();
    const Square k = position().king_square[Us];
    const Bitboard checkers = st.king_checkers[Us];
    if (!checkers) { // not in check after all: nothing to evade
        *list = 0;
        return list;
    }
    const Square c = lsb(checkers);
    // Kings that touch (an illegal position) must not offer their king as a target.
    targets &= ~pieces(Side<~Us>::king);
    const PieceCode their_pawn = Side<~Us>::pawn;

    // A pawn's check does not reach the square behind the king, so the
    // king may step back along the pawn's diagonal.
    Bitboard king_to = evade[k][c];
    if (position().piece_on[c] == their_pawn) king_to |= king_attacks[k];
    king_to &= ~st.attacks[~Us] & ~pieces(S::own_occupancy) & targets;

    const Bitboard others = checkers & (checkers - 1);
    if (others) {
        const Square c2 = lsb(others);
        if (position().piece_on[c2] != their_pawn) king_to &= evade[k][c2];
        list = put_all(list, k, king_to, capture_order_tables[S::king]);
        *list = 0;
        return list;
    }

    const Bitboard blocks = targets & interpose[k][c];
    list = put_all(list, k, king_to, capture_order_tables[S::king]);
    if (blocks) {
        list = pawn_evasions<Us>(list, blocks);
        list = scored_piece_moves(list, pieces(S::knight), blocks,
                                  [](Square s) { return knight_attacks[s]; });
        list = scored_piece_moves(list, bishops<Us>(), blocks,
                                  [](Square s) { return bishop_attacks(s); });
        list = scored_piece_moves(list, pieces(S::rook), blocks,
                                  [](Square s) { return rook_attacks(s); });
        list = scored_piece_moves(list, pieces(S::queen), blocks,
                                  [](Square s) { return queen_attacks(s); });
    }
    *list = 0;
    return list;
}

template ScoredMove* generate_evasions<White>(ScoredMove*, Bitboard);
template ScoredMove* generate_evasions<Black>(ScoredMove*, Bitboard);
ScoredMove* generate_evasions(ScoredMove* list, Bitboard targets) {
    return position().white_to_move ? generate_evasions<White>(list, targets)
                                    : generate_evasions<Black>(list, targets);
}
