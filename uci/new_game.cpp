#include "uci/new_game.h"

#include "board/position.h"
#include "search/search_state.h"
#include "search/threads.h"
#include "search/tt.h"
#include "uci/fen.h"

void new_game(bool clear) {
    game().previous_depth = 1000;
    game().previous_search_full = false;
    game().new_game_pending = true;
    key_history_top() = 0;
    // White to move, all castling rights, no en passant square, clock 0.
    parse_fen(START_FEN);
    if (clear || is_32bit_build) clear_tables();
}

void clear_tables() {
    tt_clear();
    clear_thread_tables();
}
