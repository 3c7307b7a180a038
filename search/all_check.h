// The expected all node in check, written once for its two users: the plain
// node under the position's key, and the exclusion search, which skips one
// move and keeps its table results under a key of its own.
#pragma once

#include "search/check_node.h"

template <Colour Us, bool Exclude>
Score all_check_node(Score beta, int depth, uint32_t excluded) {
    constexpr Colour Them = Side<Us>::them;
    if (beta_out_of_range(beta)) return beta_limit(beta);
    if (stack_exhausted()) return current().eval;
    next_move_slot() = 0;
    if (is_draw()) return 0;

    const Move skipped = Move(excluded & MOVE_MASK);
    const uint64_t key = Exclude ? exclusion_key<Us>(skipped) : current().hash_key;
    const ProbeResult probe =
        probe_check_node < Exclude ? CheckNode::Exclude : CheckNode::All > (key, beta, depth);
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
        if (!play<Us>(m, beta - CHECK_EVAL_MARGIN, beta + CHECK_EVAL_MARGIN)) continue;

        Score v;
        if (gives_check<Us>()) {
            v = depth - 1 > 7 ? -search_cut_check<Them>(1 - beta, depth - 1)
                              : -search_low_check<Them>(1 - beta, depth - 1);
        } else {
            const int f = phase_extension(current());
            v = beta;
            // Later evasions are tried a little shallower first.
            if (count > 0) v = nonpv_child<Us, false>(beta, depth - 2 + f - std::min(count, 2));
            if (v >= beta) v = nonpv_child<Us, false>(beta, depth - 2 + f);
        }
        unmake_for<Us>(m);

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
