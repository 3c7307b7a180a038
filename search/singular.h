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

// The exclusion searches are shallower by half the depth, by at most this.
inline constexpr int SINGULAR_MAX_REDUCTION = 12;

// Depth of the exclusion searches of a singular-extension test at depth.
inline int singular_exclusion_depth(int depth) {
    return depth - std::min(depth / 2, SINGULAR_MAX_REDUCTION);
}

template <Colour Us, bool InCheck>
int zero_window_singular_extension(Score beta, int depth, uint32_t hash_move) {
    const int exclusion_depth = singular_exclusion_depth(depth);
    const int ply = ply_from_root();
    auto others_below = [&](Score bound) {
        const Score v = InCheck ? search_exclude_check<Us>(bound, exclusion_depth, hash_move)
                                : search_exclude<Us>(bound, exclusion_depth, hash_move);
        return v < bound;
    };
    if (!others_below(beta - depth)) return 0;
    // Half a ply, a full ply when the depth is at least four times the
    // distance from the root; half a ply more (and another near the root)
    // when the others stay below even twice the depth.
    int extension = depth >= 4 * ply ? 2 : 1;
    if (others_below(beta - 2 * depth)) {
        extension += 1;
        if (depth >= 8 * ply) extension += 1;
    }
    return extension;
}
