// Test-only search set-up: a FEN as the root of a search (record 1 of the
// ply stack, as the driver leaves it), the tables a new game clears cleared,
// the root evaluated; the node searches called for the side to move; and the
// colour-mirrored twin of a FEN, so that every case also runs for Black.
#pragma once

#include <cstdio>
#include <cstring>
#include <string>

#include "board/position.h"
#include "board_fixture.h"
#include "eval/evaluate.h"
#include "search/node_rules.h"
#include "search/search.h"
#include "search/tt.h"

namespace search_fixture {

inline void set_root(const std::string& fen) {
    tt_clear();
    reset_history_table();
    clear_eval_cache();
    clear_gain_table();
    board_fixture::set_position(fen);
    ply_stack[ROOT_RECORD] = ply_stack[0];
    std::memset(&ply_stack[0], 0, sizeof(PlyState));
    position.ply_state = &ply_stack[ROOT_RECORD];
    evaluate(NO_LOWER_BOUND, NO_UPPER_BOUND, 0);
}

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
    return position.white_to_move ? run_for<White>(n, beta - 1, beta, depth)
                                  : run_for<Black>(n, beta - 1, beta, depth);
}
inline Score run_pv(Node n, Score alpha, Score beta, int depth) {
    return position.white_to_move ? run_for<White>(n, alpha, beta, depth)
                                  : run_for<Black>(n, alpha, beta, depth);
}

inline std::string swap_case(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
        else if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return text;
}

// Ranks in reverse order and colours swapped: the same game for the other side.
inline std::string mirrored_fen(const std::string& fen) {
    char placement[100] = "", side[4] = "w", castling[8] = "-", ep[4] = "-";
    int halfmove = 0, fullmove = 1;
    std::sscanf(fen.c_str(), "%99s %3s %7s %3s %d %d", placement, side, castling, ep, &halfmove,
                &fullmove);
    std::string ranks, rank;
    for (const char* c = placement;; ++c) {
        if (*c != '/' && *c != 0) {
            rank += *c;
            continue;
        }
        ranks = ranks.empty() ? rank : rank + "/" + ranks;
        rank.clear();
        if (*c == 0) break;
    }
    std::string square = ep;
    if (square != "-") square[1] = char('1' + '8' - square[1]);
    return swap_case(ranks) + (side[0] == 'w' ? " b " : " w ") + swap_case(castling) + " " +
           square + " " + std::to_string(halfmove) + " " + std::to_string(fullmove);
}

} // namespace search_fixture
