// The kinds of zero-window node, in check or not, and what the kind alone
// decides: which table bounds the node trusts, which stores keep its results
// and under which key, how wide the lazy evaluation of its children is, and
// which routine searches a child.
#pragma once

#include "board/position.h"
#include "board/side.h"
#include "search/node_rules.h"
#include "search/search.h"
#include "search/tt.h"

// Expected cut node, expected all node, the exclusion search (an all node
// with one move left out) and the shallow node, where cut and all are no
// longer told apart.
enum class NodeKind { Cut, All, Exclude, Low };

// Bounds written by the other deep kind keep only their move: an all node's
// lower bound does not cut at a cut node, a cut node's upper bound not at an
// all node. A lower bound without a move is not trusted where
// moveless_lower_ok is false (zugzwang is likely).
template <NodeKind K>
inline Bound zero_window_answer(const TransEntry& e, Score beta, int depth,
                                bool moveless_lower_ok) {
    if (lower_reaches(e, beta, depth) && (K != NodeKind::Cut || cut_node_trusts_lower(e)) &&
        (moveless_lower_ok || e.move != 0))
        return Bound::Lower;
    if (upper_stays_below(e, beta, depth) && (K != NodeKind::All || all_node_trusts_upper(e)))
        return Bound::Upper;
    return Bound::None;
}

template <NodeKind K, unsigned Effects>
inline ProbeResult probe_zero_window(uint64_t key, Score beta, int depth,
                                     bool moveless_lower_ok = true) {
    auto answer = [&](const TransEntry& e) {
        return zero_window_answer<K>(e, beta, depth, moveless_lower_ok);
    };
    return tt_probe<Effects>(key, answer, next_move_slot());
}

// The key a node probes and stores under: the exclusion search's own, every
// other node's the position's.
template <Colour Us, NodeKind K>
inline uint64_t node_key(uint32_t excluded) {
    return K == NodeKind::Exclude ? exclusion_key<Us>(excluded & MOVE_MASK) : current().hash_key;
}

// The all node tags its lower bounds and the cut node its upper bounds; the
// other kinds store plain bounds under their key.
template <NodeKind K>
inline void store_lower(uint64_t key, uint32_t move, int depth, Score v) {
    if constexpr (K == NodeKind::All)
        tt_store_lower_all(move, depth, v);
    else
        tt_store_lower(key, move, depth, v);
}
template <NodeKind K>
inline void store_upper(uint64_t key, int depth, Score v) {
    if constexpr (K == NodeKind::Cut)
        tt_store_upper_cut(depth, v);
    else
        tt_store_upper(key, depth, v);
}

// The window of the child's lazy evaluation around beta.
template <NodeKind K>
inline constexpr Score child_eval_margin = K == NodeKind::Low ? LOW_EVAL_MARGIN : DEEP_EVAL_MARGIN;

// The child of a move, not in check, searched at child_depth with the window
// flipped and the result negated. Deep children are of the other deep kind
// (the cut node's are all nodes, the others' cut nodes); a shallow node's
// children are shallow whatever the depth.
template <Colour Us, NodeKind K>
Score nonpv_child(Score beta, int child_depth) {
    constexpr Colour Them = ~Us;
    if (child_depth <= QSEARCH_DEPTH) return -qsearch<Them>(1 - beta, QSEARCH_ENTRY);
    if (K == NodeKind::Low || child_depth <= LOW_DEPTH_MAX)
        return -search_low<Them>(1 - beta, child_depth);
    return K == NodeKind::Cut ? -search_all<Them>(1 - beta, child_depth)
                              : -search_cut<Them>(1 - beta, child_depth);
}

// The same for a child in check.
template <Colour Us, NodeKind K>
Score check_child(Score beta, int child_depth) {
    constexpr Colour Them = ~Us;
    if (K == NodeKind::Low || child_depth <= LOW_DEPTH_MAX)
        return -search_low_check<Them>(1 - beta, child_depth);
    return K == NodeKind::Cut ? -search_all_check<Them>(1 - beta, child_depth)
                              : -search_cut_check<Them>(1 - beta, child_depth);
}
