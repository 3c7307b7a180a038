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

// The child of an out-of-check node, searched at depth cd with the window
// flipped; deep children are the other node kind than the parent's (cut or all).
template <Colour Us, bool FromCut>
Score nonpv_child(Score beta, int cd) {
    constexpr Colour Them = Side<Us>::them;
    if (cd <= 1) return -qsearch<Them>(1 - beta, 0);
    if (cd <= 7) return -search_low<Them>(1 - beta, cd);
    return FromCut ? -search_all<Them>(1 - beta, cd) : -search_cut<Them>(1 - beta, cd);
}

// How much shallower the null move's child is searched (half plies); the
// further the static score lies above beta the larger.
inline int null_move_reduction(Score margin, int depth) {
    if constexpr (is_32bit_build) {
        const double c = std::clamp(margin, 1, 225);
        return int(std::min(double(depth), std::max(8.0, 0.18 * depth + 3.1) + 0.1 * std::sqrt(c)));
    } else {
        return 8 + std::min(margin, 96) / 32;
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
