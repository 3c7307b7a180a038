// The expected all node in check, written once for its two users: the plain
// node under the position's key, and the exclusion search, which skips one
// move and keeps its table results under a key of its own.
#pragma once

#include "search/check_node.h"

template <Colour Us, bool Exclude>
Score all_check_node(Score beta, int depth, uint32_t excluded) {
    constexpr Colour Them = ~Us;
    const ProbeResult start = open_zero_window(beta);
    if (start.cut) return start.value;

    const Move skipped = Move(excluded & MOVE_MASK);
    const uint64_t key = Exclude ? exclusion_key<Us>(skipped) : current().hash_key;
    constexpr CheckNode kind = Exclude ? CheckNode::Exclude : CheckNode::All;
    const ProbeResult probe = probe_check_node<kind>(key, beta, depth);
    if (probe.cut) return probe.value;
    const int stored_depth = std::max(depth, 1);

    Score best = mated_here();
    int count = 0;
    EvasionWalk<Us> walk(usable_evasion_hash<Us>(probe.hash_move), false);
    while (ScoredMove entry = walk.next()) {
        const Move m = Move(entry & MOVE_MASK);
        if (Exclude && m == skipped) continue;
        if (is_reverse_move(beta, m)) {
            ++count;
            best = std::max(best, 0);
            continue;
        }
        if (!play<Us>(m, beta - DEEP_EVAL_MARGIN, beta + DEEP_EVAL_MARGIN)) continue;

        Score v;
        if (gives_check<Us>()) {
            // Check extension.
            const int child_depth = depth + CHECK_EXTENSION - ONE_PLY;
            v = child_depth > LOW_DEPTH_MAX ? -search_cut_check<Them>(1 - beta, child_depth)
                                            : -search_low_check<Them>(1 - beta, child_depth);
        } else {
            const int phase_ext = phase_extension(current());
            v = beta;
            // Late-move reductions: later evasions are tried a little shallower first.
            if (count > 0)
                v = nonpv_child<Us, false>(beta, depth - ONE_PLY + phase_ext - std::min(count, 2));
            if (v >= beta) v = nonpv_child<Us, false>(beta, depth - ONE_PLY + phase_ext);
        }
        unmake<Us>(m);

        best = std::max(best, v);
        if (v >= beta) {
            if constexpr (Exclude)
                tt_store_lower(key, m, stored_depth, v);
            else
                tt_store_lower_all(m, stored_depth, v);
            return v;
        }
        ++count;
    }
    tt_store_upper(key, stored_depth, best);
    return best;
}
