/*
 * Writes moves to empty squares plus under-promotions, captures among them, as one 0-terminated
 * list. The history value sits in the top 16 bits of an entry, so comparing whole entries ranks by
 * history first. Queens, rooks, bishops and knights share one loop; castling, pawns and the king
 * have their own paths. The current record's attack sets must be filled in beforehand, because
 * king moves are filtered by them.
 */
#include "movegen/quiet.h"

#include "movegen/gen_helpers.h"

namespace {

// The cast precedes the shift because a uint16_t promotes to int, which cannot hold 0xff00 << 16;
// the largest score is 0xff000000.
inline uint32_t history_score(PieceCode piece, Square to) {
    return uint32_t(history_table()[piece][to]) << 16;
}

// Scored as a king move to its destination, the same entry history_of looks up, so a cutoff by
// castling raises its score here.
template <Colour Us, bool Short>
ScoredMove* castling_move(ScoredMove* list) {
    if (!castling_allowed<Us, Short>()) return list;
    const CastlingPath& path = castling_path<Us, Short>();
    return put(list, path.king_from, path.king_to, history_score(Side<Us>::king, path.king_to),
               MOVE_CASTLE);
}

template <Colour Us>
ScoredMove* castling_moves(ScoredMove* list) {
    list = castling_move<Us, true>(list);
    return castling_move<Us, false>(list);
}

// checking holds the squares from which this piece would attack their king, so a check discovered
// by leaving from gets no flag.
inline ScoredMove* put_quiet(ScoredMove* list, Square from, Square to, Bitboard checking) {
    const uint32_t flag = (checking & bit(to)) ? CHECK_FLAG : 0;
    return put(list, from, to, history_score(position().piece_on[from], to) | flag);
}

template <typename Attacks>
ScoredMove* piece_moves(ScoredMove* list, Bitboard from_set, Bitboard checking, Attacks attacks) {
    const Bitboard empty = ~position().occupied;
    while (from_set) {
        const Square from = pop_lsb(from_set);
        for (Bitboard to_set = attacks(from) & empty; to_set;)
            list = put_quiet(list, from, pop_lsb(to_set), checking);
    }
    return list;
}

// Rook, bishop and the knight that does not check, onto `to`.
template <Colour Us>
ScoredMove* under_promotions(ScoredMove* list, Square from, Square to) {
    const uint32_t score = history_score(Side<Us>::pawn, to);
    // With their king on f7, a pawn reaching d8 gets only the rook and bishop entries, both with
    // the same score.
    if (!(knight_attacks[to] & bit(position().king_square[~Us])))
        list = put(list, from, to, score, MOVE_PROMO_KNIGHT);
    list = put(list, from, to, score, MOVE_PROMO_ROOK);
    return put(list, from, to, score, MOVE_PROMO_BISHOP);
}

template <Colour Us>
ScoredMove* all_under_promotions(ScoredMove* list) {
    using S = Side<Us>;
    const Bitboard victims = capturable<~Us>();
    for (Bitboard from_set = pieces(S::pawn) & relative_rank_mask<Us>(6); from_set;) {
        const Square s = pop_lsb(from_set);
        if (position().piece_on[s + S::forward] == EMPTY)
            list = under_promotions<Us>(list, s, s + S::forward);
        // The file test comes first because a diagonal step off an edge file would wrap to the
        // opposite edge and could match an unrelated piece.
        if (file_of(s) != 0 && (victims & bit(s + S::capture_left)))
            list = under_promotions<Us>(list, s, s + S::capture_left);
        if (file_of(s) != 7 && (victims & bit(s + S::capture_right)))
            list = under_promotions<Us>(list, s, s + S::capture_right);
    }
    return list;
}

} // namespace

template <Colour Us>
ScoredMove* generate_quiet(ScoredMove* list) {
    using S = Side<Us>;
    // Slider attacks are symmetric, so they are looked up once from their king: with it on e8 and
    // the e-file otherwise empty, rook_checks contains e1 and a rook moving a1 to e1 is flagged.
    const Square their_king = position().king_square[~Us];
    // Squares from which a slider of ours would attack their king.
    const Bitboard rook_checks =
        (pieces(S::rook) | pieces(S::queen)) ? rook_attacks(their_king) : 0;
    const Bitboard bishop_checks =
        (bishops<Us>() | pieces(S::queen)) ? bishop_attacks(their_king) : 0;

    list = castling_moves<Us>(list);
    // Pushes check from the squares where one of our pawns attacks their king.
    const Bitboard pawn_checks = pawn_attacks[~Us][their_king];
    list = pawn_pushes<Us>(list, [pawn_checks](ScoredMove* l, Square from, Square to) {
        return put_quiet(l, from, to, pawn_checks);
    });
    list = piece_moves(list, pieces(S::queen), rook_checks | bishop_checks,
                       [](Square s) { return queen_attacks(s); });
    list =
        piece_moves(list, pieces(S::rook), rook_checks, [](Square s) { return rook_attacks(s); });
    list =
        piece_moves(list, bishops<Us>(), bishop_checks, [](Square s) { return bishop_attacks(s); });
    // The king only onto squares the opponent does not attack; never a check.
    const Square k = position().king_square[Us];
    const Bitboard safe = ~current().attacks[~Us];
    for (Bitboard to_set = king_attacks[k] & ~position().occupied & safe; to_set;) {
        const Square to = pop_lsb(to_set);
        list = put(list, k, to, history_score(S::king, to));
    }
    list = piece_moves(list, pieces(S::knight), knight_attacks[their_king],
                       [](Square s) { return knight_attacks[s]; });
    list = all_under_promotions<Us>(list);
    *list = 0;
    return list;
}

// The template body is in this source file, so both sides are instantiated here for callers
// elsewhere to link.
template ScoredMove* generate_quiet<White>(ScoredMove*);
template ScoredMove* generate_quiet<Black>(ScoredMove*);
ScoredMove* generate_quiet(ScoredMove* list) {
    return position().white_to_move ? generate_quiet<White>(list) : generate_quiet<Black>(list);
}
