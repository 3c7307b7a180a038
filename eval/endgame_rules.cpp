#include "eval/endgame_rules.h"

#include <algorithm>
#include <cstdlib>

#include "board/bitops.h"
#include "board/geometry.h"
#include "board/position.h"
#include "board/side.h"
#include "eval/material.h"
#include "eval/pawn_spans.h"
#include "eval/pawns.h"

namespace {

bool dark(Square s) { return DARK_SQUARES & bit(s); }

// Side Us has a single minor and no rook or queen, and is ahead or equal.
template <Colour Us>
bool lone_minor_draw() {
    using S = Side<Us>;
    using T = Side<~Us>;
    const Bitboard own = pieces(S::pawn), theirs = pieces(T::pawn);
    const Square their_king = position().king_square[~Us];
    if (!own) return true;
    if (pieces(S::knight)) {
        // A knight cannot drive the king out of the corner in front of a rook pawn.
        const Square a7 = S::relative(A7), h7 = S::relative(H7);
        return (own == bit(a7) && king_holds(their_king, S::relative(A8))) ||
               (own == bit(h7) && king_holds(their_king, S::relative(H8)));
    }
    // A bishop that does not control the promotion square of its rook pawns.
    const bool bishop_dark = pieces(S::dark_bishop) != 0;
    const Square h8 = S::relative(H8), a8 = S::relative(A8);
    if (bishop_dark != dark(h8) && !(own & ~file_mask[7]) && king_holds(their_king, h8))
        return !((own & bit(S::relative(H5))) &&
                 theirs == (bit(S::relative(G7)) | bit(S::relative(H6))));
    if (bishop_dark != dark(a8) && !(own & ~file_mask[0]) && king_holds(their_king, a8))
        return !((own & bit(S::relative(A5))) &&
                 theirs == (bit(S::relative(B7)) | bit(S::relative(A6))));
    return false;
}

} // namespace

int damp_draws(int score, const PawnEntry& entry) {
    if (score <= 0) return score + std::min(-score, 100) * entry.draw_weight[Black] / 64;
    return score - std::min(score, 100) * entry.draw_weight[White] / 64;
}

int kbnk_corner(int score) {
    const bool white_wins =
        (pieces(W_KNIGHT) | pieces(W_LIGHT_BISHOP) | pieces(W_DARK_BISHOP)) != 0;
    const Square king = white_wins ? position().king_square[Black] : position().king_square[White];
    const bool dark_bishop = pieces(white_wins ? W_DARK_BISHOP : B_DARK_BISHOP) != 0;
    const Square corners[2] = {dark_bishop ? A1 : A8, dark_bishop ? H8 : H1};
    int a = 8, b = 8;
    for (Square c : corners) {
        const int df = std::abs(file_of(king) - file_of(c)),
                  dr = std::abs(rank_of(king) - rank_of(c));
        a = std::min(a, std::max(df, dr));
        b = std::min(b, std::min(df, dr));
    }
    const int shrink = 20 * a + 10 * b;
    return score <= 0 ? score + shrink : score - shrink;
}

int fifty_move_scale(int score, int reversible) {
    if (reversible <= 50) return score;
    // Past 114 the factor would turn negative and flip the score: stop at zero.
    return score * std::max(114 - reversible, 0) / 64;
}

int lone_minor_rules(int score, uint8_t material_flags) {
    if (score <= 0 && (material_flags & MAT_BLACK_LONE_MINOR) && lone_minor_draw<Black>()) return 0;
    if (score > 0 && (material_flags & MAT_WHITE_LONE_MINOR) && lone_minor_draw<White>()) return 0;
    return score;
}
