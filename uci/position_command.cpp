#include "uci/position_command.h"

#include "board/castling.h"
#include "board/position.h"
#include "eval/evaluate.h"
#include "search/search_state.h"
#include "uci/fen.h"
#include "uci/options.h"
#include "uci/position_moves.h"
#include "uci/text.h"

void parse_position(std::string_view text) {
    colour_nodes[White] = colour_nodes[Black] = null_nodes = 0;
    WordReader words(text);
    std::string_view word = words.next();
    if (word == "startpos") {
        parse_fen(START_FEN);
        word = words.next();
    } else if (word == "fen") {
        words = WordReader(parse_fen(words.rest()));
        word = words.next();
    }
    if (word == "moves") apply_move_list(words.rest());
    if (game.new_game_pending) clear_gain_table();
}

void parse_position_any_castling(std::string_view text) {
    chess960 = true;
    parse_position(text);
    chess960 = !castling_is_standard(current().castling);
}
