// The move loop of every zero-window node, in check or not. The node hands
// out its moves one at a time; each is tested by the reverse-move rule and
// the node's pruning, played, searched by the node's own rules and taken
// back. A move that reaches beta ends the node (its lower bound stored, a
// quiet one rewarded); any other raises the best score, and a quiet one
// loses history. When the moves run out the node's finish decides what is
// stored and returned.
#pragma once

#include <algorithm>

#include "board/make.h"
#include "board/position.h"
#include "movegen/ordering.h"
#include "movegen/picker.h"
#include "search/node_helpers.h"
#include "search/node_rules.h"

// What became of a move after make: searched (its score stands), pruned
// (counted but not searched) or dropped (neither, as if it were illegal).
enum class Child { Searched, Pruned, Dropped };

// What the loop asks of a node; ZeroWindowNode answers the first four for
// most nodes.
//   beta, depth                the window (beta - 1, beta) and the depth
//   KEEPS_HISTORY              quiet moves update the history and killers
//   CUTOFF_RAISES_BEST         a move cuts off only when it also beats the best
//                              score so far (which may start above beta)
//   excludes(m)                the exclusion search's move, skipped uncounted
//   EVAL_MARGIN                the lazy window of the child's evaluation
//   next()                     the next move with its ordering bits, 0 at the end
//   prunes_before_make(sm, count)
//   search_child(m, count, v)  after make: the Child, and v when searched
//   store_cutoff(m, v)         the store of a fail high
//   finish(best, count)        the result when no move reached beta
// count is the number of moves handled so far: searched, pruned or skipped
// by the reverse-move rule; best starts where the node says.
struct ZeroWindowNode {
    Score beta;
    int depth;
    static constexpr bool KEEPS_HISTORY = true;
    static constexpr bool CUTOFF_RAISES_BEST = false;
    bool excludes(Move) const { return false; }
};

// A node out of check, whose moves come from the picker.
template <Colour Us>
struct PickerNode : ZeroWindowNode {
    MovePicker picker; // left uninitialised: the node starts it before its loop
    PickerNode(Score b, int d) : ZeroWindowNode{b, d} {}
    ScoredMove next() { return next_move<Us>(picker); }
};

template <Colour Us, class Node>
Score search_moves(Node& node, Score best, int count) {
    const Score beta = node.beta;
    const PlyState& here = current();
    while (const ScoredMove sm = node.next()) {
        const Move m = Move(sm & MOVE_MASK);
        if (node.excludes(m)) continue;
        // Reverse-move rule: at best a draw, and not worth a search.
        if (is_reverse_move(beta, m)) {
            ++count;
            best = std::max(best, 0);
            continue;
        }
        if (node.prunes_before_make(sm, count)) {
            ++count;
            continue;
        }
        if (!play<Us>(m, beta - Node::EVAL_MARGIN, beta + Node::EVAL_MARGIN)) continue;
        const PieceCode captured = current().captured;
        Score v = beta; // left there by a node that skips its reduced search
        const Child child = node.search_child(m, count, v);
        unmake<Us>(m);
        if (child == Child::Dropped) continue;
        ++count;
        if (child == Child::Pruned) continue;

        const bool quiet = Node::KEEPS_HISTORY && is_quiet(m, captured);
        if (v >= beta && (!Node::CUTOFF_RAISES_BEST || v > best)) {
            if (quiet) reward_quiet_cutoff(m, node.depth);
            node.store_cutoff(m, v);
            return v;
        }
        best = std::max(best, v);
        if (quiet && here.eval > beta - HISTORY_PENALTY_MARGIN) history_penalty(m, node.depth);
    }
    return node.finish(best, count);
}

// No legal move while the picker ran in normal mode (in futility mode moves
// were left out): stalemate.
inline bool stalemate(int count, const MovePicker& picker) {
    return count == 0 && picker.stage <= PICK_TACTICAL;
}
