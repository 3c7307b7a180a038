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

template <Colour Us, bool InCheck>
int singular_extension(Score beta, int depth, uint32_t hash_move) {
    const int h = depth - std::min(depth / 2, 12);
    const int ply = ply_from_root();
    auto others_below = [&](Score bound) {
        const Score v = InCheck ? search_exclude_check<Us>(bound, h, hash_move)
                                : search_exclude<Us>(bound, h, hash_move);
        return v < bound;
    };
    if (!others_below(beta - depth)) return 0;
    int se = depth >= 4 * ply ? 2 : 1;
    if (others_below(beta - 2 * depth)) {
        se += 1;
        if (depth >= 8 * ply) se += 1;
    }
    return se;
}
