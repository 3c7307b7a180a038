#include "uci/new_game.h"

#include <cstring>

#include "board/position.h"
#include "search/control.h"
#include "search/tt.h"
#include "uci/fen.h"

namespace {

// The tables the evaluation keeps from search to search.
void clear_evaluation_tables() {
    // The evaluation cache is cleared here too once the evaluation exists.
    std::memset(gain_table, 0, sizeof gain_table);
}

} // namespace

void new_game(bool clear) {
    previous_depth = 1000;
    previous_search_full = false;
    new_game_pending = true;
    key_history_top = 0;
    // White to move, all castling rights, no en passant square, clock 0.
    parse_fen(START_FEN);
    if (clear || is_32bit_build) {
        tt_clear();
        clear_evaluation_tables();
        reset_history_table();
    }
}
