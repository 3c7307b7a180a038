// Zero-window quiescence: stand pat on the static score, then captures
// (hopeless victims are not even generated), then near the horizon a few
// quiet checks. In check every reasonable evasion is tried instead.
#include "board/bitops.h"
#include "eval/material.h"
#include "movegen/capture_order.h"
#include "movegen/move_list.h"
#include "search/node_helpers.h"
#include "search/node_rules.h"
#include "search/qsearch_probe.h"
#include "search/search.h"
#include "search/tt.h"

namespace {

// Negated result of the child, in check or not, with the window (beta - 1, beta) flipped.
template <Colour Us>
Score quiescence_child(Score beta, int qdepth) {
    constexpr Colour Them = Side<Us>::them;
    return gives_check<Us>() ? -qsearch_check<Them>(1 - beta, qdepth)
                             : -qsearch<Them>(1 - beta, qdepth);
}

// Whether a capture is worth trying without losing material by it.
template <Colour Us>
bool capture_worth_trying(ScoredMove sm, uint32_t hash_move) {
    const Move m = Move(sm & MOVE_MASK);
    return (sm & CAPTURE_GOOD_FLAGS) || m == hash_move ||
           (Side<Us>::discoverers(current()) & bit(move_from(m))) || see_for<Us>(m);
}

} // namespace

template <Colour Us>
Score qsearch(Score beta, int qdepth) {
    if (is_draw()) return 0;
    if (beta_out_of_range(beta)) return beta_limit(beta);
    PlyState& s = current();
    if (stack_exhausted()) return s.eval;
    const ProbeResult probe = probe_quiescence<false>(beta - 1, beta);
    if (probe.cut) return probe.value;

    const Score stand = s.eval + 5;
    if (stand >= beta) return stand;

    // Far below beta only bigger victims can help.
    Bitboard targets = position.bitboards[Side<Us>::their_occupancy];
    Score best = stand;
    if (stand < beta - 160) {
        targets &= ~their<Us>(W_PAWN);
        if (Side<Us>::attacks(s) & their<Us>(W_PAWN)) best = s.eval + 165;
        if (stand < beta - 500) targets &= ~their_minors<Us>();
        if (stand < beta - 800) targets &= ~their<Us>(W_ROOK);
    }

    ScoredMove list[MOVE_LIST_CAPACITY];
    ScoredMove* end = generate_captures_for<Us>(list, targets);
    raise_hash_move(list, end, probe.hash_move, 0xFFFF0000);
    for (ScoredMove* next = list; next < end; ++next) {
        const ScoredMove sm = select_best(next, end);
        if (!capture_worth_trying<Us>(sm, probe.hash_move)) continue;
        const Move m = Move(sm & MOVE_MASK);
        if (!play<Us>(m, beta - 150, beta + 150)) continue;
        const Score v = quiescence_child<Us>(beta, qdepth - 1);
        unmake_for<Us>(m);
        if (v > best) {
            if (v >= beta) {
                tt_store_lower(s.hash_key, m, 1, v);
                return v;
            }
            best = v;
        }
    }

    // Quiet checks, only in the first two plies and when the score is close.
    if (qdepth >= -1 && s.eval >= beta - check_stage_margin(qdepth + 4)) {
        end = generate_checks_for<Us>(list, targets);
        for (ScoredMove* p = list; p < end; ++p) {
            const Move m = Move(*p & MOVE_MASK);
            if (!play<Us>(m, beta - 150, beta + 150)) continue;
            const Score v = quiescence_child<Us>(beta, qdepth - 1);
            unmake_for<Us>(m);
            if (v > best) {
                if (v >= beta) {
                    tt_store_lower(s.hash_key, m, 1, v);
                    return v;
                }
                best = v;
            }
        }
    }

    tt_store_upper(s.hash_key, 1, best);
    return best;
}

template <Colour Us>
Score qsearch_check(Score beta, int qdepth) {
    if (is_draw()) return 0;
    if (beta_out_of_range(beta)) return beta_limit(beta);
    PlyState& s = current();
    if (stack_exhausted()) return s.eval;
    const ProbeResult probe = probe_quiescence<false>(beta - 1, beta);
    if (probe.cut) return probe.value;

    // Close to beta every evasion may save the game; far below it only
    // captures of worthwhile pieces can reach beta, and mate is not claimed.
    Bitboard targets;
    Score best;
    if (s.eval + 10 >= beta) {
        targets = ~Bitboard(0);
        best = mated_here();
    } else {
        targets = position.bitboards[Side<Us>::their_occupancy];
        best = s.eval + 10;
        if (s.eval + 10 < beta - 200) {
            best = s.eval + 210;
            targets &= ~their<Us>(W_PAWN);
            if (s.eval + 210 < beta - 500) targets &= ~their_minors<Us>();
        }
    }

    ScoredMove list[MOVE_LIST_CAPACITY];
    ScoredMove* end = generate_evasions_for<Us>(list, targets);
    // A forced reply does not use up quiescence depth.
    const int child_qdepth = end - list > 1 ? qdepth - 1 : qdepth;
    raise_hash_move(list, end, probe.hash_move, 0xFFF00000);
    int pruned = 0;
    for (ScoredMove* next = list; next < end; ++next) {
        const ScoredMove sm = select_best(next, end);
        const Move m = Move(sm & MOVE_MASK);
        const bool hash = m == probe.hash_move;
        // Interpositions that lose the blocker.
        if ((sm & CHECK_FLAG) && beta > -25000 && !hash && !see_for<Us>(m)) {
            ++pruned;
            continue;
        }
        // Quiet evasions that historically gain too little.
        if (position.piece_on[move_to(m)] == EMPTY && (m & 0x6000) == 0 && !hash &&
            has_pieces<Us>() &&
            s.eval + gain_table[position.piece_on[move_from(m)]][m & 0xfff] < beta + 25 &&
            beta > -25000) {
            ++pruned;
            continue;
        }
        if (!play<Us>(m, beta - 150, beta + 150)) continue;
        const Score v = quiescence_child<Us>(beta, child_qdepth);
        unmake_for<Us>(m);
        if (v > best) {
            if (v >= beta) {
                tt_store_lower(s.hash_key, m, 1, v);
                return v;
            }
            best = v;
        }
    }
    if (pruned > 0 && best < -25000) best = beta - 1;
    tt_store_upper(s.hash_key, 1, best);
    return best;
}

template Score qsearch<White>(Score, int);
template Score qsearch<Black>(Score, int);
template Score qsearch_check<White>(Score, int);
template Score qsearch_check<Black>(Score, int);
