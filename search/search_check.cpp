// Zero-window searches of positions whose side to move is in check. They
// have no null move, no futility mode and no move picker: the hash move goes
// first, then every evasion by killers and history.
#include "search/all_check.h"
#include "search/check_node.h"
#include "search/search.h"
#include "search/singular.h"

template <Colour Us>
Score search_cut_check(Score beta, int depth) {
    constexpr Colour Them = Side<Us>::them;
    if (beta_out_of_range(beta)) return beta_limit(beta);
    if (stack_exhausted()) return current().eval;
    next_move_slot() = 0;
    if (is_draw()) return 0;

    const ProbeResult probe = probe_check_node<CheckNode::Cut>(current().hash_key, beta, depth);
    if (probe.cut) return probe.value;
    const Move hash_move = usable_evasion_hash<Us>(probe.hash_move);
    const int stored_depth = std::max(depth, 1);
    int se =
        depth >= 16 && hash_move != 0 ? singular_extension<Us, true>(beta, depth, hash_move) : 0;

    Score best = mated_here();
    int count = 0;
    EvasionWalk<Us> walk(hash_move, false);
    while (ScoredMove entry = walk.next()) {
        const Move m = Move(entry & MOVE_MASK);
        if (!walk.at_hash_move()) se = 0;
        if (is_reverse_move(beta, m)) {
            ++count;
            best = std::max(best, 0);
            continue;
        }
        if (!play<Us>(m, beta - CHECK_EVAL_MARGIN, beta + CHECK_EVAL_MARGIN)) continue;

        Score v;
        if (gives_check<Us>()) {
            const int dc = se != 0 ? depth + se - 2 : depth - 1;
            v = dc > 7 ? -search_all_check<Them>(1 - beta, dc)
                       : -search_low_check<Them>(1 - beta, dc);
        } else {
            const int f = phase_extension(current());
            v = beta;
            if (count > 0) {
                const int late = depth > 8 ? floor_log2(depth - 7) : 0;
                v = nonpv_child<Us, true>(beta, depth - 3 + f - std::min(count, 2) - late);
            }
            if (v >= beta) v = nonpv_child<Us, true>(beta, depth - 2 + (se != 0 ? se : f));
        }
        unmake_for<Us>(m);

        best = std::max(best, v);
        if (v >= beta) {
            tt_store_lower(current().hash_key, m, stored_depth, v);
            return v;
        }
        ++count;
    }
    tt_store_upper_cut(stored_depth, best);
    return best;
}

template <Colour Us>
Score search_all_check(Score beta, int depth) {
    return all_check_node<Us, false>(beta, depth, 0);
}

template <Colour Us>
Score search_low_check(Score beta, int depth) {
    constexpr Colour Them = Side<Us>::them;
    if (is_draw()) return 0;
    if (beta_out_of_range(beta)) return beta_limit(beta);
    if (stack_exhausted()) return current().eval;

    const ProbeResult probe = probe_check_node<CheckNode::Low>(current().hash_key, beta, depth);
    if (probe.cut) return probe.value;
    const Move hash_move = usable_evasion_hash<Us>(probe.hash_move);
    const int stored_depth = std::max(depth, 1);

    Score best = mated_here();
    int pruned = 0;
    // The history's lowest bit is kept off bit 15, which marks the quiet
    // evasions of pieces other than the king.
    EvasionWalk<Us> walk(hash_move, true);
    while (ScoredMove entry = walk.next()) {
        const Move m = Move(entry & MOVE_MASK);
        if (is_reverse_move(beta, m)) {
            best = std::max(best, 0);
            continue;
        }
        // A blocking piece that is simply lost is not worth a search.
        if ((entry & CHECK_FLAG) && beta > -25000 && m != hash_move && !see_for<Us>(m)) {
            ++pruned;
            continue;
        }
        if (!play<Us>(m, beta - LOW_EVAL_MARGIN, beta + LOW_EVAL_MARGIN)) continue;

        const int f = phase_extension(current());
        Score v;
        if (gives_check<Us>())
            v = -search_low_check<Them>(1 - beta, depth - 1 + f);
        else if (depth - 2 + f <= 1)
            v = -qsearch<Them>(1 - beta, 0);
        else
            v = -search_low<Them>(1 - beta, depth - 2 + f);
        unmake_for<Us>(m);

        if (v > best) {
            best = v;
            if (v >= beta) {
                tt_store_lower(current().hash_key, m, stored_depth, v);
                return v;
            }
        }
    }
    // Evasions were skipped: a mate is not proven.
    if (pruned > 0 && best < -25000) best = beta - 1;
    tt_store_upper(current().hash_key, stored_depth, best);
    return best;
}

template Score search_cut_check<White>(Score, int);
template Score search_cut_check<Black>(Score, int);
template Score search_all_check<White>(Score, int);
template Score search_all_check<Black>(Score, int);
template Score search_low_check<White>(Score, int);
template Score search_low_check<Black>(Score, int);
