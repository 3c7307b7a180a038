// The singular extension of a zero-window node's hash move: two exclusion
// searches at about half the depth, the hash move left out, with beta lowered
// by the depth and by twice the depth. The further every other move stays
// below beta the more the hash move is extended, and the more the nearer the
// root (0 to 4 half plies).
#pragma once

#include <algorithm>

#include "board/side.h"
#include "search/node_rules.h"
#include "search/search.h"

// Depth of the exclusion searches of a singular-extension test at depth.
inline int singular_exclusion_depth(int depth) {
    return depth - std::min(depth / 2, SINGULAR_MAX_REDUCTION);
}

// The exclusion search of the side to move, in check or not.
template <Colour Us>
Score exclusion_search(bool in_check, Score beta, int depth, uint32_t excluded) {
    return in_check ? search_exclude_check<Us>(beta, depth, excluded)
                    : search_exclude<Us>(beta, depth, excluded);
}

template <Colour Us, bool InCheck>
int zero_window_singular_extension(Score beta, int depth, uint32_t hash_move) {
    const int exclusion_depth = singular_exclusion_depth(depth);
    const int ply = ply_from_root();
    auto others_below = [&](Score bound) {
        return exclusion_search<Us>(InCheck, bound, exclusion_depth, hash_move) < bound;
    };
    if (!others_below(beta - SINGULAR_MARGIN * depth)) return 0;
    // Half a ply, a full ply near the root; half a ply more (and another
    // nearer still) when the others stay below even the wider margin.
    int extension = depth >= SINGULAR_NEAR_ROOT * ply ? ONE_PLY : 1;
    if (others_below(beta - SINGULAR_WIDE_MARGIN * depth)) {
        extension += 1;
        if (depth >= SINGULAR_AT_ROOT * ply) extension += 1;
    }
    return extension;
}
