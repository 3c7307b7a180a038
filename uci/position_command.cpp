#include "uci/position_command.h"

#include "board/castling.h"
#include "board/position.h"
#include "eval/evaluate.h"
#include "search/search_state.h"
#include "uci/fen.h"
#include "uci/options.h"
#include "uci/position_moves.h"
#include "uci/text.h"

namespace {

// With detect, the castling of the FEN decides how the moves are read: the
// Chess960 way only when a right names a king or rook off the standard squares.
void read_position(std::string_view text, bool detect) {
    colour_nodes()[White] = colour_nodes()[Black] = null_nodes() = 0;
    WordReader words(text);
    std::string_view word = words.next();
    if (word == "startpos") {
        parse_fen(START_FEN);
        word = words.next();
    } else if (word == "fen") {
        words = WordReader(parse_fen(words.rest()));
        word = words.next();
    }
    if (detect) chess960 = !castling_is_standard(current().castling);
    if (word == "moves") apply_move_list(words.rest());
    if (game().new_game_pending) clear_gain_table();
}

} // namespace

void parse_position(std::string_view text) { read_position(text, false); }

void parse_position_any_castling(std::string_view text) {
    chess960 = true;
    read_position(text, true);
}
