// Zero-window quiescence: stand pat on the static score, then captures
// (hopeless victims are not even generated), then near the horizon a few
// quiet checks. In check every reasonable evasion is tried instead.
#include "board/bitops.h"
#include "eval/material.h"
#include "movegen/capture_order.h"
#include "movegen/captures.h"
#include "movegen/checks.h"
#include "movegen/evasions.h"
#include "movegen/move_list.h"
#include "movegen/see.h"
#include "search/node_helpers.h"
#include "search/node_rules.h"
#include "search/qsearch_probe.h"
#include "search/search.h"
#include "search/tt.h"

namespace {

// A quiet evasion is tried only if its recorded gain lifts the static score
// to within this of beta.
constexpr Score EVASION_GAIN_MARGIN = 25;

// Negated result of the child, in check or not, with the window (beta - 1, beta) flipped.
template <Colour Us>
Score quiescence_child(Score beta, int qdepth) {
    constexpr Colour Them = ~Us;
    return gives_check<Us>() ? -qsearch_check<Them>(1 - beta, qdepth)
                             : -qsearch<Them>(1 - beta, qdepth);
}

// Whether a capture is worth trying without losing material by it.
template <Colour Us>
bool capture_worth_trying(ScoredMove sm, uint32_t hash_move) {
    const Move m = Move(sm & MOVE_MASK);
    return (sm & CAPTURE_GOOD_FLAGS) || m == hash_move ||
           (current().discoverers[Us] & bit(move_from(m))) || see<Us>(m);
}

// Plays m and searches it; true when it reaches beta (the bound is stored
// and best holds the score).
template <Colour Us>
bool search_reply(Move m, Score beta, int child_qdepth, Score& best) {
    if (!play<Us>(m, beta - LOW_EVAL_MARGIN, beta + LOW_EVAL_MARGIN)) return false;
    const Score v = quiescence_child<Us>(beta, child_qdepth);
    unmake<Us>(m);
    if (v <= best) return false;
    best = v;
    if (v < beta) return false;
    tt_store_lower(current().hash_key, m, 1, v);
    return true;
}

} // namespace

template <Colour Us>
Score qsearch(Score beta, int qdepth) {
    const ProbeResult probe = open_quiescence<false>(beta - 1, beta);
    if (probe.cut) return probe.value;
    PlyState& s = current();

    // Stand pat.
    const Score stand = s.eval + STAND_PAT_BONUS;
    if (stand >= beta) return stand;

    // Delta pruning: far below beta only bigger victims can help; a pawn we
    // attack might still be won.
    const Bitboard targets = delta_targets<Us>(stand, beta);
    Score best = stand;
    if (stand < beta - DELTA_PAWN && (s.attacks[Us] & their<Us>(W_PAWN))) best = stand + DELTA_PAWN;

    ScoredMove list[MOVE_LIST_CAPACITY];
    ScoredMove* end = generate_captures<Us>(list, targets);
    raise_hash_move(list, end, probe.hash_move, 0xFFFF0000);
    for (ScoredMove* next = list; next < end; ++next) {
        const ScoredMove sm = select_best(next, end);
        if (!capture_worth_trying<Us>(sm, probe.hash_move)) continue;
        const Move m = Move(sm & MOVE_MASK);
        if (search_reply<Us>(m, beta, qdepth - 1, best)) return best;
    }

    // Quiet checks, only in the first two plies and when the score is close.
    if (qdepth >= -1 && s.eval >= beta - check_stage_margin(qdepth + 4)) {
        end = generate_checks<Us>(list, targets);
        for (ScoredMove* p = list; p < end; ++p) {
            const Move m = Move(*p & MOVE_MASK);
            if (search_reply<Us>(m, beta, qdepth - 1, best)) return best;
        }
    }

    tt_store_upper(s.hash_key, 1, best);
    return best;
}

template <Colour Us>
Score qsearch_check(Score beta, int qdepth) {
    const ProbeResult probe = open_quiescence<false>(beta - 1, beta);
    if (probe.cut) return probe.value;
    PlyState& s = current();

    const EvasionStart start = evasion_start<Us>(beta);
    Score best = start.best;

    ScoredMove list[MOVE_LIST_CAPACITY];
    ScoredMove* end = generate_evasions<Us>(list, start.targets);
    // A forced reply does not use up quiescence depth.
    const int child_qdepth = end - list > 1 ? qdepth - 1 : qdepth;
    raise_hash_move(list, end, probe.hash_move, 0xFFF00000);
    int pruned = 0;
    for (ScoredMove* next = list; next < end; ++next) {
        const ScoredMove sm = select_best(next, end);
        const Move m = Move(sm & MOVE_MASK);
        const bool hash = m == probe.hash_move;
        // Interpositions that lose the blocker.
        if ((sm & CHECK_FLAG) && beta > -MATE_BOUND && !hash && !see<Us>(m)) {
            ++pruned;
            continue;
        }
        // Quiet evasions that historically gain too little.
        if (position.piece_on[move_to(m)] == EMPTY && is_plain_kind(m) && !hash &&
            has_pieces<Us>() &&
            s.eval + gain_table[position.piece_on[move_from(m)]][move_squares(m)] <
                beta + EVASION_GAIN_MARGIN &&
            beta > -MATE_BOUND) {
            ++pruned;
            continue;
        }
        if (search_reply<Us>(m, beta, child_qdepth, best)) return best;
    }
    if (pruned > 0 && best < -MATE_BOUND) best = beta - 1;
    tt_store_upper(s.hash_key, 1, best);
    return best;
}

template Score qsearch<White>(Score, int);
template Score qsearch<Black>(Score, int);
template Score qsearch_check<White>(Score, int);
template Score qsearch_check<Black>(Score, int);
