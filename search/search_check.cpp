// Zero-window searches of positions whose side to move is in check. They
// have no null move, no futility mode and no move picker: the hash move goes
// first, then every evasion by killers and history.
#include "movegen/see.h"
#include "search/all_check.h"
#include "search/check_node.h"
#include "search/search.h"
#include "search/singular.h"

template <Colour Us>
Score search_cut_check(Score beta, int depth) {
    constexpr Colour Them = ~Us;
    const ProbeResult start = open_zero_window(beta);
    if (start.cut) return start.value;

    const ProbeResult probe = probe_check_node<CheckNode::Cut>(current().hash_key, beta, depth);
    if (probe.cut) return probe.value;
    const Move hash_move = usable_evasion_hash<Us>(probe.hash_move);
    const int stored_depth = std::max(depth, 1);
    // Singular extension of the hash move.
    int singular = depth >= SINGULAR_MIN_DEPTH && hash_move != 0
                       ? zero_window_singular_extension<Us, true>(beta, depth, hash_move)
                       : 0;

    Score best = mated_here();
    int count = 0;
    EvasionWalk<Us> walk(hash_move, false);
    while (ScoredMove entry = walk.next()) {
        const Move m = Move(entry & MOVE_MASK);
        if (!walk.at_hash_move()) singular = 0;
        if (is_reverse_move(beta, m)) {
            ++count;
            best = std::max(best, 0);
            continue;
        }
        if (!play<Us>(m, beta - DEEP_EVAL_MARGIN, beta + DEEP_EVAL_MARGIN)) continue;

        Score v;
        if (gives_check<Us>()) {
            // Check extension, or the singular one of the hash move.
            const int child_depth = depth + (singular != 0 ? singular : CHECK_EXTENSION) - ONE_PLY;
            v = child_depth > LOW_DEPTH_MAX ? -search_all_check<Them>(1 - beta, child_depth)
                                            : -search_low_check<Them>(1 - beta, child_depth);
        } else {
            const int phase_ext = phase_extension(current());
            v = beta;
            // Late-move reductions: every evasion after the first is tried
            // shallower first, the more so the later and the deeper.
            if (count > 0) {
                const int late = depth > LOW_DEPTH_MAX + 1 ? floor_log2(depth - LOW_DEPTH_MAX) : 0;
                v = nonpv_child<Us, true>(beta, depth - ONE_PLY - 1 + phase_ext -
                                                    std::min(count, 2) - late);
            }
            if (v >= beta)
                v = nonpv_child<Us, true>(beta,
                                          depth - ONE_PLY + (singular != 0 ? singular : phase_ext));
        }
        unmake<Us>(m);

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
    constexpr Colour Them = ~Us;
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
        if ((entry & CHECK_FLAG) && beta > -MATE_BOUND && m != hash_move && !see<Us>(m)) {
            ++pruned;
            continue;
        }
        if (!play<Us>(m, beta - LOW_EVAL_MARGIN, beta + LOW_EVAL_MARGIN)) continue;

        const int phase_ext = phase_extension(current());
        Score v;
        if (gives_check<Us>())
            v = -search_low_check<Them>(1 - beta, depth + CHECK_EXTENSION - ONE_PLY + phase_ext);
        else if (depth - ONE_PLY + phase_ext <= QSEARCH_DEPTH)
            v = -qsearch<Them>(1 - beta, 0);
        else
            v = -search_low<Them>(1 - beta, depth - ONE_PLY + phase_ext);
        unmake<Us>(m);

        if (v > best) {
            best = v;
            if (v >= beta) {
                tt_store_lower(current().hash_key, m, stored_depth, v);
                return v;
            }
        }
    }
    // Evasions were skipped: a mate is not proven.
    if (pruned > 0 && best < -MATE_BOUND) best = beta - 1;
    tt_store_upper(current().hash_key, stored_depth, best);
    return best;
}

template Score search_cut_check<White>(Score, int);
template Score search_cut_check<Black>(Score, int);
template Score search_all_check<White>(Score, int);
template Score search_all_check<Black>(Score, int);
template Score search_low_check<White>(Score, int);
template Score search_low_check<Black>(Score, int);
