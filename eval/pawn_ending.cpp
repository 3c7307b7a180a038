#include "eval/pawn_ending.h"

#include <cstdlib>

#include "board/bitops.h"
#include "board/geometry.h"
#include "eval/attack_sets.h"
#include "eval/kpk.h"
#include "eval/material.h"
#include "eval/pawn_spans.h"

namespace {

constexpr int RACE_BONUS = 150;
constexpr int RACE_BONUS_PER_RANK = 50;
constexpr int KPK_WIN = 250;
constexpr int KPK_WIN_PER_RANK = 75;

// The rule of the square: the defending king on k cannot catch the pawn on s
// (a pawn still at home counts from the square its double step reaches).
template <Colour Us>
bool outside_square(Square s, Square k, bool pawn_side_to_move) {
    const Square from = Side<Us>::relative_rank(s) == 1 ? s + Side<Us>::forward : s;
    const int d = 7 - Side<Us>::relative_rank(from);
    const int file_gap = std::abs(file_of(k) - file_of(s));
    const int rank_gap = 7 - Side<Us>::relative_rank(k);
    const int m = file_gap > rank_gap ? file_gap : rank_gap;
    return pawn_side_to_move ? d < m : d < m - 1;
}

// The relative rank of Us's most advanced passed pawn that nothing can stop
// any more, 0 if there is none: its own king escorts it, or the road is free
// and the enemy king is outside its square.
template <Colour Us>
int best_unstoppable(const PawnEntry& entry, bool to_move) {
    const Bitboard pawns = pieces(Side<Us>::pawn);
    const Bitboard own = pieces(Side<Us>::own_occupancy);
    const Square king = position().king_square[Us], defender = position().king_square[~Us];
    int best = 0;
    for (Bitboard files = entry.passed_files[Us]; files; files &= files - 1) {
        const Bitboard on_file = pawns & file_mask[lsb(files)];
        if (!on_file) continue;
        const Square s = foremost<Us>(on_file);
        const bool escorted = (escort_squares[Us][s] & bit(king)) != 0;
        const bool runs = !(own & ahead_on_file[Us][s]) && outside_square<Us>(s, defender, to_move);
        const int r = Side<Us>::relative_rank(s);
        if ((escorted || runs) && r > best) best = r;
    }
    return best;
}

// A rook pawn, or several on one rook file, cannot win against a king in its corner.
template <Colour Us>
bool rook_pawns_held(Bitboard pawns) {
    const Square defender = position().king_square[~Us];
    if (!(pawns & ~file_mask[7]) && king_holds(defender, Side<Us>::relative(H8))) return true;
    return !(pawns & ~file_mask[0]) && king_holds(defender, Side<Us>::relative(A8));
}

// King and one pawn against king, from the table; White's view.
template <Colour Us>
int one_pawn_score(Bitboard pawns, bool to_move) {
    const Square p = Side<Us>::relative(lsb(pawns));
    // The table sees a Black pawn side turned round: every square s becomes 63 - s.
    auto view = [](Square s) { return Us == White ? s : 63 - s; };
    const Square king = view(position().king_square[Us]),
                 defender = view(position().king_square[~Us]);
    const uint8_t* table = to_move ? kpk_attacker_to_move : kpk_defender_to_move;
    if (!kpk_wins(table, king, defender, view(lsb(pawns)))) return 0;
    const int win = KPK_WIN + KPK_WIN_PER_RANK * rank_of(p);
    return (Us == White ? win : -win) + ending_of(current().pst_score);
}

// What the side ahead (Us) can still make of its lead; score in White's view.
template <Colour Us>
int ending_knowledge(int score) {
    const Bitboard pawns = pieces(Side<Us>::pawn);
    if (!pawns) return 0;
    if (rook_pawns_held<Us>(pawns)) return 0;
    if ((current().material_flags & MAT_ENDING_MASK) == ENDING_ONE_PAWN && !more_than_one(pawns))
        return one_pawn_score<Us>(pawns, side_to_move() == Us);
    return score;
}

} // namespace

template <Colour Us>
void evaluate_pawn_ending(int value, int scale) {
    constexpr Colour Them = ~Us;
    PlyState& st = current();
    const PawnEntry& entry = probe_pawn_hash();

    const int best_us = best_unstoppable<Us>(entry, true);
    const int best_them = best_unstoppable<Them>(entry, false);

    int score = scale * (value + ending_of(entry.score + st.pst_score)) / 128; // White's view
    const int sign = Us == White ? 1 : -1;
    // A pawn race: the one that queens first, and early enough, decides.
    const Bitboard our_pawns = pieces(Side<Us>::pawn);
    const Bitboard their_pawns = pieces(Side<Them>::pawn);
    if (best_us > best_them && !(their_pawns & ranks_from[Them][best_us]))
        score += sign * (RACE_BONUS + RACE_BONUS_PER_RANK * best_us);
    if (best_them > best_us + 1 && !(our_pawns & ranks_from[Us][best_them - 1]))
        score -= sign * (RACE_BONUS + RACE_BONUS_PER_RANK * best_them);

    // Pawns and kings are the only attackers left.
    compute_attacks();

    if (score > 0)
        score = ending_knowledge<White>(score);
    else if (score < 0)
        score = ending_knowledge<Black>(score);
    st.eval = sign * score;
}

template void evaluate_pawn_ending<White>(int value, int scale);
template void evaluate_pawn_ending<Black>(int value, int scale);
