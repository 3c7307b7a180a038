/*
 * Scores how pieces help or hinder passed pawns that the pawn evaluation has already found. The
 * pawn entry supplies only a set of files, so each pawn is located again on the board and its path
 * tested against occupancy and both sides' attack sets. Those sets must therefore be complete for
 * the current position beforehand. Rook and queen endings add terms of their own, and Black's sum
 * is finally taken from White's.
 */
#include "eval/passer_terms.h"

#include "eval/material.h"
#include "eval/piece_pass.h"

namespace {

// Indexed by the pawn's rank from its owner's side; ranks 0-2 and 7 score 0.
constexpr PackedScore PASSED_FREE[8] = {0,          0,          0,           pack(1, 2),
                                        pack(2, 3), pack(3, 5), pack(5, 10), 0};
constexpr PackedScore PASSED_NO_OWN_AHEAD[8] = {0, 0, 0, 0, 0, pack(3, 5), pack(5, 10), 0};
constexpr PackedScore PASSED_NO_ENEMY_AHEAD[8] = {
    0, 0, 0, 0, pack(5, 10), pack(15, 30), pack(25, 50), 0};
constexpr PackedScore PASSED_SAFE_PATH[8] = {0, 0, 0, 0, pack(5, 10), pack(10, 20), pack(20, 40),
                                             0};
constexpr PackedScore PASSED_QUEEN_ENDING[8] = {
    0, 0, 0, pack(5, 5), pack(10, 10), pack(20, 20), pack(40, 40), 0};

template <Colour Us>
PackedScore passer_side_terms(const PawnEntry& entry, uint8_t kind) {
    using S = Side<Us>;
    constexpr Colour Them = ~Us;
    PlyState& st = current();
    const Square our_king = position().king_square[Us];
    const Bitboard own = pieces(S::own_occupancy);
    const Bitboard theirs = pieces(S::their_occupancy);
    PackedScore score = 0;
    // One bit per file is enough: a passed pawn has no pawn ahead of it on its file, so it is the
    // foremost of its colour there.
    for (unsigned files = entry.passed_files[Us]; files; files &= files - 1) {
        const Bitboard on_file = pieces(S::pawn) & file_mask[__builtin_ctz(files)];
        // foremost needs a non-empty set.
        if (!on_file) continue;
        const Square s = foremost<Us>(on_file);
        const int r = S::relative_rank(s);
        // This also keeps s + S::forward below on the board.
        if (r < 3 || r > 6) continue; // a pawn on the last rank cannot stand there
        const Bitboard path = ahead_on_file[Us][s];

        // The king term costs 1 << (r - 1), from 4 on rank 3 to 32 on rank 6.
        if (kind == ENDING_ROOKS) {
            // The rook belongs behind the pawn, not in front of it.
            if (pieces(S::rook) & path)
                score += r == 6 ? pack(-100, -100) : r == 5 ? pack(-25, -25) : 0;
            // Our king shields the pawn but sits in a box cut off by their rook.
            if ((path & bit(our_king)) &&
                (pieces(Side<Them>::rook) & corner_neighbour_file(file_of(our_king))))
                score -= 1 << (r - 1);
        }
        // The path bonuses add up: on rank 5 an empty, unattacked path earns pack(3, 5) twice,
        // pack(15, 30) and pack(10, 20), together pack(31, 60).
        if (!(position().occupied & bit(s + S::forward))) score += PASSED_FREE[r];
        if (!(path & own)) score += PASSED_NO_OWN_AHEAD[r];
        if (!(path & theirs)) score += PASSED_NO_ENEMY_AHEAD[r];
        // A square attacked by both sides does not spoil the path.
        if (!(path & st.attacks[Them] & ~st.attacks[Us])) score += PASSED_SAFE_PATH[r];
        // On rank 6 a queen blocking her own pawn still leaves pack(30, 30) of the bonus.
        if (kind == ENDING_QUEENS) {
            if (r == 6 && (pieces(S::queen) & path)) score += pack(-10, -10);
            score += PASSED_QUEEN_ENDING[r];
        }
    }
    return score;
}

} // namespace

PackedScore passed_pawn_terms(const PawnEntry& entry, uint8_t material_flags) {
    // The other flags must be masked off, or the comparisons with the ending kinds would fail.
    const uint8_t kind = material_flags & MAT_ENDING_MASK;
    return passer_side_terms<White>(entry, kind) - passer_side_terms<Black>(entry, kind);
}
