#include "movegen/captures.h"

#include "movegen/capture_order.h"
#include "movegen/gen_helpers.h"

namespace {

template <Colour Us>
ScoredMove* en_passant_captures(ScoredMove* list) {
    using S = Side<Us>;
    const Square e = en_passant_square<Us>();
    if (e == 0) return list;
    const Bitboard pawns = pieces(S::pawn);
    const uint32_t score = capture_order_tables[S::pawn][Side<~Us>::pawn];
    // The pawn on the h-file side first, then the one on the a-file side.
    if (file_of(e) != 7 && (pawns & bit(e - S::capture_left)))
        list = put(list, e - S::capture_left, e, score, MOVE_EN_PASSANT);
    if (file_of(e) != 0 && (pawns & bit(e - S::capture_right)))
        list = put(list, e - S::capture_right, e, score, MOVE_EN_PASSANT);
    return list;
}

// Pawn captures onto the squares of to_set by pawns standing Offset behind.
template <Colour Us, int Offset>
ScoredMove* pawn_captures(ScoredMove* list, Bitboard to_set) {
    const uint32_t* row = capture_order_tables[Side<Us>::pawn];
    while (to_set) {
        const Square to = pop_lsb(to_set);
        list = put(list, to - Offset, to, row[position().piece_on[to]]);
    }
    return list;
}

template <Colour Us>
ScoredMove* ordinary_captures(ScoredMove* list, Bitboard targets) {
    using S = Side<Us>;
    // Pawn captures that do not promote: destinations on relative ranks 3..7.
    const Bitboard pawns = pieces(S::pawn);
    const Bitboard middle =
        ~(relative_rank_mask<Us>(0) | relative_rank_mask<Us>(1) | relative_rank_mask<Us>(7));
    list =
        pawn_captures<Us, S::capture_left>(list, pawn_attacks_left<Us>(pawns) & targets & middle);
    list =
        pawn_captures<Us, S::capture_right>(list, pawn_attacks_right<Us>(pawns) & targets & middle);
    list = scored_piece_moves(list, pieces(S::knight), targets,
                              [](Square s) { return knight_attacks[s]; });
    list = scored_piece_moves(list, bishops<Us>(), targets,
                              [](Square s) { return bishop_attacks(s); });
    list = scored_piece_moves(list, pieces(S::rook), targets,
                              [](Square s) { return rook_attacks(s); });
    list = scored_piece_moves(list, pieces(S::queen), targets,
                              [](Square s) { return queen_attacks(s); });
    // The king takes without asking whether the piece is defended: the
    // search rejects the move after make if it is.
    const Square k = position().king_square[Us];
    return put_all(list, k, king_attacks[k] & targets, capture_order_tables[S::king]);
}

// Queen promotion, and the knight promotion when the knight gives check.
template <Colour Us>
ScoredMove* promotion_pair(ScoredMove* list, Square from, Square to, uint32_t queen_score,
                           uint32_t knight_score) {
    list = put(list, from, to, queen_score, MOVE_PROMO_QUEEN);
    if (knight_attacks[to] & bit(position().king_square[~Us]))
        list = put(list, from, to, knight_score, MOVE_PROMO_KNIGHT);
    return list;
}

template <Colour Us>
ScoredMove* promotion_capture(ScoredMove* list, Square from, Square to) {
    const uint32_t base = capture_order_tables[Side<Us>::pawn][position().piece_on[to]];
    return promotion_pair<Us>(list, from, to, base + SCORE_PROMO_QUEEN_CAPTURE,
                              base + SCORE_PROMO_KNIGHT_CHECK_CAPTURE);
}

template <Colour Us>
ScoredMove* promotions(ScoredMove* list, Bitboard targets) {
    using S = Side<Us>;
    for (Bitboard from_set = pieces(S::pawn) & relative_rank_mask<Us>(6); from_set;) {
        const Square s = pop_lsb(from_set);
        if (position().piece_on[s + S::forward] == EMPTY)
            list = promotion_pair<Us>(list, s, s + S::forward, SCORE_PROMO_QUEEN,
                                      SCORE_PROMO_KNIGHT_CHECK);
        if (file_of(s) != 0 && (targets & bit(s + S::capture_left)))
            list = promotion_capture<Us>(list, s, s + S::capture_left);
        if (file_of(s) != 7 && (targets & bit(s + S::capture_right)))
            list = promotion_capture<Us>(list, s, s + S::capture_right);
    }
    return list;
}

} // namespace

template <Colour Us>
ScoredMove* generate_captures(ScoredMove* list, Bitboard targets) {
    // A king is never captured; only an illegal position could offer one.
    targets &= ~pieces(Side<~Us>::king);
    list = en_passant_captures<Us>(list);
    // Nothing to scan when no target is attacked at all.
    if (targets & current().attacks[Us]) list = ordinary_captures<Us>(list, targets);
    list = promotions<Us>(list, targets);
    *list = 0;
    return list;
}

template ScoredMove* generate_captures<White>(ScoredMove*, Bitboard);
template ScoredMove* generate_captures<Black>(ScoredMove*, Bitboard);

ScoredMove* generate_captures(ScoredMove* list, Bitboard targets) {
    if (position().white_to_move)
        return generate_captures<White>(list, targets & capturable<Black>());
    return generate_captures<Black>(list, targets & capturable<White>());
}
