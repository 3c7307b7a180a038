// Pieces the zero-window searches of positions out of check share: the
// null-move reduction of both builds and the passed-pawn test of the
// extensions.
#pragma once

#include <algorithm>
#include <cmath>

#include "board/position.h"
#include "board/side.h"
#include "eval/pawn_spans.h"
#include "search/node_helpers.h"
#include "search/tunables.h"

// How much shallower the null move's child is searched (half plies); the
// further the static score lies above beta the larger.
inline int null_move_reduction(Score margin, int depth) {
    if constexpr (is_32bit_build) {
        const double c = std::clamp(margin, 1, NULL_MARGIN_CAP_32);
        const double base =
            std::max(double(NULL_BASE_REDUCTION), NULL_DEPTH_SLOPE_32 * depth + NULL_DEPTH_BASE_32);
        return int(std::min(double(depth), base + NULL_MARGIN_WEIGHT_32 * std::sqrt(c)));
    } else {
        return NULL_BASE_REDUCTION + std::min(margin, NULL_MARGIN_CAP) / NULL_MARGIN_STEP;
    }
}

// A pawn of ours on sq with no enemy pawn in front of it on its own or a
// neighbouring file.
template <Colour Us>
bool is_passed_pawn(Square sq) {
    return (passed_span[Us][sq] & their<Us>(W_PAWN)) == 0;
}

// While the move is made: it brought a passed pawn of ours to relative rank
// min_rank (0-based) or beyond.
template <Colour Us>
bool advanced_passed_pawn(Move m, int min_rank) {
    const Square to = move_to(m);
    return position().piece_on[to] == Side<Us>::pawn && Side<Us>::relative_rank(to) >= min_rank &&
           is_passed_pawn<Us>(to);
}

// Quiet moves in these bits may not be pruned by their gain: a move kind
// (en passant, promotion) or a direct check.
inline constexpr ScoredMove UNPRUNABLE_BITS = 0xE000;
