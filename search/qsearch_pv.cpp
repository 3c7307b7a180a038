// Full-window quiescence on the principal variation: as the zero-window one,
// but losing captures are kept for later instead of dropped, the checks reach
// a ply deeper, and quiet moves with a large positional gain get a chance.
#include "board/bitops.h"
#include "movegen/capture_order.h"
#include "movegen/captures.h"
#include "movegen/checks.h"
#include "movegen/evasions.h"
#include "movegen/gain.h"
#include "movegen/move_list.h"
#include "movegen/quiet.h"
#include "movegen/see.h"
#include "search/node_helpers.h"
#include "search/node_rules.h"
#include "search/qsearch_probe.h"
#include "search/search.h"
#include "search/tt.h"

namespace {

// Negated result of the child, in check or not, with the window flipped.
template <Colour Us>
Score pv_child(Score alpha, Score beta, int qdepth) {
    constexpr Colour Them = ~Us;
    return gives_check<Us>() ? -qsearch_pv_check<Them>(-beta, -alpha, qdepth)
                             : -qsearch_pv<Them>(-beta, -alpha, qdepth);
}

// Best score, window and best move of a full-window quiescence node.
struct PvNode {
    Score alpha, beta, best;
    Move best_move = 0;

    // Takes the result of a searched move; true when it fails high (stored).
    bool update(Move m, Score v) {
        if (v <= best) return false;
        best = v;
        if (v <= alpha) return false;
        alpha = v;
        best_move = m;
        if (v < beta) return false;
        tt_store_lower(current().hash_key, m, 1, v);
        return true;
    }
    // An improvement inside the window is stored as a lower bound at once.
    bool update_storing(Move m, Score v) {
        if (v <= best) return false;
        best = v;
        if (v <= alpha) return false;
        tt_store_lower(current().hash_key, m, 1, v);
        best_move = m;
        alpha = v;
        return v >= beta;
    }
    Score finish() const {
        if (best_move)
            tt_store_exact(best_move, 1, best, TT_EXACT);
        else
            tt_store_upper(current().hash_key, 1, best);
        return best;
    }
};

// Plays m and searches it; true when the node fails high.
template <Colour Us>
bool search_move(PvNode& node, Move m, int child_qdepth) {
    if (!play<Us>(m, NO_LOWER_BOUND, NO_UPPER_BOUND)) return false;
    const Score v = pv_child<Us>(node.alpha, node.beta, child_qdepth);
    unmake<Us>(m);
    return node.update(m, v);
}

// Quiet moves that gained a lot before and keep the static score above
// alpha; they are searched without giving check.
template <Colour Us>
bool positional_stage(PvNode& node, ScoredMove* list) {
    constexpr Colour Them = ~Us;
    const ScoredMove* end = generate_gain<Us>(list, node.alpha - current().eval);
    for (const ScoredMove* p = list; p < end; ++p) {
        const Move m = Move(*p & MOVE_MASK);
        if (!play<Us>(m, NO_LOWER_BOUND, NO_UPPER_BOUND)) continue;
        if (-current().eval < node.alpha || gives_check<Us>()) {
            unmake<Us>(m);
            continue;
        }
        const Score v = -qsearch_pv<Them>(-node.beta, -node.alpha, 0);
        unmake<Us>(m);
        if (node.update_storing(m, v)) return true;
    }
    return false;
}

} // namespace

template <Colour Us>
Score qsearch_pv(Score alpha, Score beta, int qdepth) {
    const ProbeResult probe = open_quiescence<true>(alpha, beta);
    if (probe.cut) return probe.value;
    PlyState& s = current();

    // Stand pat.
    const Score stand = s.eval + STAND_PAT_BONUS;
    if (stand >= beta) return stand;

    // Delta pruning, against alpha.
    PvNode node{alpha, beta, stand};
    const Bitboard targets = delta_targets<Us>(stand, alpha);
    if (stand > node.alpha)
        node.alpha = stand;
    else if (stand < node.alpha - DELTA_PAWN)
        node.best = stand + DELTA_PAWN;

    ScoredMove list[MOVE_LIST_CAPACITY];
    ScoredMove* end = generate_captures<Us>(list, targets);
    raise_hash_move(list, end, probe.hash_move, 0xFFFF0000);
    // Captures that fail the exchange test wait in the consumed front of the
    // list, in the order they were put aside.
    ScoredMove* deferred_end = list;
    for (ScoredMove* next = list; next < end; ++next) {
        const ScoredMove sm = select_best(next, end);
        const Move m = Move(sm & MOVE_MASK);
        if (!(sm & CAPTURE_GOOD_FLAGS) && m != probe.hash_move && !see<Us>(m)) {
            *deferred_end++ = m;
            continue;
        }
        if (search_move<Us>(node, m, qdepth - 1)) return node.best;
    }

    if (qdepth > 0) {
        for (ScoredMove* p = list; p < deferred_end; ++p)
            if (search_move<Us>(node, Move(*p), qdepth - 1)) return node.best;
    } else if (qdepth < -2) {
        return node.finish();
    }

    if (s.eval < node.alpha - check_stage_margin(qdepth + 5)) return node.finish();
    end = generate_checks<Us>(list, targets);
    for (ScoredMove* p = list; p < end; ++p)
        if (search_move<Us>(node, Move(*p & MOVE_MASK), qdepth - 1)) return node.best;

    if (qdepth >= 0 && s.eval + LOW_EVAL_MARGIN >= node.alpha && positional_stage<Us>(node, list))
        return node.best;
    return node.finish();
}

template <Colour Us>
Score qsearch_pv_check(Score alpha, Score beta, int qdepth) {
    const ProbeResult probe = open_quiescence<true>(alpha, beta);
    if (probe.cut) return probe.value;

    const EvasionStart start = evasion_start<Us>(alpha);
    PvNode node{alpha, beta, start.best};

    ScoredMove list[MOVE_LIST_CAPACITY];
    ScoredMove* end = generate_evasions<Us>(list, start.targets);
    const int child_qdepth = end - list == 1 ? qdepth : qdepth - 1;
    raise_hash_move(list, end, probe.hash_move, 0xFFF00000);
    for (ScoredMove* next = list; next < end; ++next) {
        const Move m = Move(select_best(next, end) & MOVE_MASK);
        if (!play<Us>(m, NO_LOWER_BOUND, NO_UPPER_BOUND)) continue;
        const Score v = pv_child<Us>(node.alpha, node.beta, child_qdepth);
        unmake<Us>(m);
        if (node.update_storing(m, v)) return node.best;
    }
    return node.finish();
}

template Score qsearch_pv<White>(Score, Score, int);
template Score qsearch_pv<Black>(Score, Score, int);
template Score qsearch_pv_check<White>(Score, Score, int);
template Score qsearch_pv_check<Black>(Score, Score, int);
