// Test-only calls of the node searches for the side to move, on a root set up
// by search_root.h (record 1 of the ply stack, as the driver leaves it), and
// the colour-mirrored twin of a FEN, so that every case also runs for Black.
#pragma once

#include <string>

#include "board/position.h"
#include "eval/evaluate.h"
#include "search/node_rules.h"
#include "search/search.h"
#include "search/tt.h"
#include "search_root.h"

namespace search_fixture {

using search_root::key_after;

// The FEN as the root of a search, the search tables cleared.
inline void set_root(const std::string& fen) { search_root::set_root(fen); }

enum class Node { QSearch, QSearchCheck, QSearchPv, QSearchPvCheck, Cut, All, Low };

inline const char* node_name(Node n) {
    static const char* const names[] = {"qsearch",          "qsearch_check", "qsearch_pv",
                                        "qsearch_pv_check", "search_cut",    "search_all",
                                        "search_low"};
    return names[int(n)];
}

// Zero-window nodes search (beta - 1, beta); the PV quiescence (alpha, beta).
// depth is the quiescence depth for the quiescence searches.
template <Colour Us>
Score run_for(Node n, Score alpha, Score beta, int depth) {
    switch (n) {
    case Node::QSearch:
        return qsearch<Us>(beta, depth);
    case Node::QSearchCheck:
        return qsearch_check<Us>(beta, depth);
    case Node::QSearchPv:
        return qsearch_pv<Us>(alpha, beta, depth);
    case Node::QSearchPvCheck:
        return qsearch_pv_check<Us>(alpha, beta, depth);
    case Node::Cut:
        return search_cut<Us>(beta, depth);
    case Node::All:
        return search_all<Us>(beta, depth);
    case Node::Low:
        return search_low<Us>(beta, depth);
    }
    return 0;
}

inline Score run(Node n, Score beta, int depth) {
    return position().white_to_move ? run_for<White>(n, beta - 1, beta, depth)
                                    : run_for<Black>(n, beta - 1, beta, depth);
}
inline Score run_pv(Node n, Score alpha, Score beta, int depth) {
    return position().white_to_move ? run_for<White>(n, alpha, beta, depth)
                                    : run_for<Black>(n, alpha, beta, depth);
}

// Ranks in reverse order and colours swapped: the same game for the other side.
inline std::string mirrored_fen(const std::string& fen) { return search_root::mirror_fen(fen); }

} // namespace search_fixture
