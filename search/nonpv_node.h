// Pieces the zero-window searches of positions out of check share: the child
// dispatch by depth, the null-move reduction and the passed-pawn test of the
// extensions.
#pragma once

#include <algorithm>
#include <cmath>

#include "board/position.h"
#include "board/side.h"
#include "eval/pawn_spans.h"
#include "search/node_helpers.h"
#include "search/node_rules.h"
#include "search/search.h"

// floor(log2(n)) for n >= 1.
inline int floor_log2(int n) { return 31 - __builtin_clz(unsigned(n)); }

// The child of an out-of-check node, searched at child_depth with the window
// flipped; deep children are the other node kind than the parent's (cut or all).
template <Colour Us, bool FromCut>
Score nonpv_child(Score beta, int child_depth) {
    constexpr Colour Them = ~Us;
    if (child_depth <= QSEARCH_DEPTH) return -qsearch<Them>(1 - beta, 0);
    if (child_depth <= LOW_DEPTH_MAX) return -search_low<Them>(1 - beta, child_depth);
    return FromCut ? -search_all<Them>(1 - beta, child_depth)
                   : -search_cut<Them>(1 - beta, child_depth);
}

// The null-move reduction of the two builds (half plies). 64-bit: 4 plies,
// and half a ply more per NULL_MARGIN_STEP of static score above beta, up
// to NULL_MARGIN_CAP.
inline constexpr int NULL_BASE_REDUCTION = 4 * ONE_PLY;
inline constexpr Score NULL_MARGIN_STEP = 32, NULL_MARGIN_CAP = 96;
// 32-bit: at least NULL_BASE_REDUCTION and NULL_DEPTH_SLOPE × depth +
// NULL_DEPTH_BASE, plus NULL_MARGIN_WEIGHT × the square root of the margin
// (clamped to 1..NULL_MARGIN_CAP_32), never more than the depth.
inline constexpr double NULL_DEPTH_SLOPE_32 = 0.18, NULL_DEPTH_BASE_32 = 3.1;
inline constexpr double NULL_MARGIN_WEIGHT_32 = 0.1;
inline constexpr Score NULL_MARGIN_CAP_32 = 225;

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
    return position.piece_on[to] == Side<Us>::pawn && Side<Us>::relative_rank(to) >= min_rank &&
           is_passed_pawn<Us>(to);
}

// Quiet moves in these bits may not be pruned by their gain: a move kind
// (en passant, promotion) or a direct check.
inline constexpr ScoredMove UNPRUNABLE_BITS = 0xE000;
