#include "uci/position_moves.h"

#include <cstring>

#include "board/make.h"
#include "board/position.h"
#include "eval/attack_sets.h"
#include "movegen/captures.h"
#include "movegen/evasions.h"
#include "movegen/move_list.h"
#include "movegen/quiet.h"
#include "uci/move_text.h"
#include "uci/setup_position.h"
#include "uci/text.h"

namespace {

// Words of the move list are read up to this many characters.
constexpr size_t MAX_MOVE_WORD = 255;

bool side_to_move_in_check() {
    const PlyState& state = current();
    return position().white_to_move ? (state.attacks[Black] & position().bitboards[W_KING]) != 0
                                    : (state.attacks[White] & position().bitboards[B_KING]) != 0;
}

void play(Move move) {
    if (ply_index() >= GAME_PLY_LIMIT || key_history_top() >= GAME_PLY_LIMIT) compact_game();
    play_move(move);
}

} // namespace

Move find_generated_move(Move move) {
    if (move == 0) return 0;
    MoveList list;
    ScoredMove* end;
    if (side_to_move_in_check())
        end = generate_evasions(list.begin(), ~Bitboard(0));
    else
        end = generate_quiet(generate_captures(list.begin(), ~Bitboard(0)));
    for (ScoredMove* m = list.begin(); m != end; ++m)
        if ((*m & MOVE_MASK) == move) return Move(*m & MOVE_MASK);
    return 0;
}

void compact_game() {
    int top = ply_index();
    int keep = current().reversible < top ? current().reversible : top;
    std::memmove(ply_stack(), ply_stack() + (top - keep), size_t(keep + 1) * sizeof(PlyState));
    position().ply_state = &ply_stack()[keep];
    for (int i = 0; i <= keep; ++i)
        key_history()[i] = ply_stack()[i].hash_key;
    key_history_top() = keep;
}

void apply_move_list(std::string_view text) {
    WordReader words(text);
    // Without one king per side the generators have nothing to work from.
    if (!kings_in_place()) return;
    while (!words.at_end()) {
        std::string_view word = words.next().substr(0, MAX_MOVE_WORD);
        compute_attacks();
        Move move = find_generated_move(move_from_text(word));
        // The generators never offer a king as a target, not even in a
        // position that allows taking one.
        if (move != 0) play(move);
    }
    compute_attacks();
    position_searchable = !side_not_to_move_in_check();
}
