/*
 * Collects moves onto empty squares whose recorded gain is high enough, then sorts them. Pawn
 * pushes and the piece loops feed each from-to pair to put_gain, which filters and scores it. The
 * list pointer is handed from call to call and advances only for accepted moves.
 */
#include "movegen/gain.h"

#include "movegen/gen_helpers.h"
#include "movegen/ordering.h"

namespace {

// Writes from -> to when the gain recorded for the moving piece reaches the
// threshold, scored by that gain.
inline ScoredMove* put_gain(ScoredMove* list, Square from, Square to, int threshold) {
    const Move move = make_move_code(from, to);
    const int gain = gain_table()[position().piece_on[from]][move_squares(move)];
    // A rejected move leaves list where it was, so the next candidate reuses the slot. A gain
    // equal to the threshold passes: 20 against 20 is stored as 0x00140000 or-ed with the move.
    if (gain < threshold) return list;
    *list = move | uint32_t(uint16_t(int16_t(gain))) << 16;
    return list + 1;
}

template <typename Attacks>
ScoredMove* piece_moves(ScoredMove* list, Bitboard from_set, Bitboard allowed, int threshold,
                        Attacks attacks) {
    while (from_set) {
        const Square from = pop_lsb(from_set);
        for (Bitboard to_set = attacks(from) & allowed; to_set;)
            list = put_gain(list, from, pop_lsb(to_set), threshold);
    }
    return list;
}

} // namespace

template <Colour Us>
ScoredMove* generate_gain(ScoredMove* list, int threshold) {
    using S = Side<Us>;
    // list moves on with each accepted entry, so the start is kept for the sort.
    ScoredMove* const begin = list;
    const Bitboard empty = ~position().occupied;
    list = pawn_pushes<Us>(list, [threshold](ScoredMove* l, Square from, Square to) {
        return put_gain(l, from, to, threshold);
    });
    list = piece_moves(list, pieces(S::knight), empty, threshold,
                       [](Square s) { return knight_attacks[s]; });
    list = piece_moves(list, pieces(S::light_bishop), empty, threshold,
                       [](Square s) { return bishop_attacks(s); });
    list = piece_moves(list, pieces(S::dark_bishop), empty, threshold,
                       [](Square s) { return bishop_attacks(s); });
    list = piece_moves(list, pieces(S::rook), empty, threshold,
                       [](Square s) { return rook_attacks(s); });
    list = piece_moves(list, pieces(S::queen), empty, threshold,
                       [](Square s) { return queen_attacks(s); });
    // The king alone has attacked destinations removed, so attacks[~Us] must be current; pins are
    // not considered for the other pieces.
    list = piece_moves(list, pieces(S::king), empty & ~current().attacks[~Us], threshold,
                       [](Square s) { return king_attacks[s]; });
    *list = 0;
    // Best first, by the whole unsigned entry.
    sort_descending(begin, list);
    return list;
}

// The header only declares the template, so both sides are instantiated here for callers in other
// source files to link against.
template ScoredMove* generate_gain<White>(ScoredMove*, int);
template ScoredMove* generate_gain<Black>(ScoredMove*, int);
