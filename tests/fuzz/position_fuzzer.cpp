// The position command on any text: the set-up and the move list keep the
// board consistent, and a searchable result supports the evaluation, the
// generators and make/unmake two plies deep without leaving a trace. Where
// the rules of chess say plainly what the moves are, the generators give
// exactly the legal moves a slow square-by-square walk finds.
#include <algorithm>
#include <cstring>
#include <vector>

#include "board/position.h"
#include "eval/attack_sets.h"
#include "eval/evaluate.h"
#include "fuzz_support.h"
#include "movegen/perft.h"
#include "uci/move_text.h"
#include "uci/position_command.h"
#include "uci/position_moves.h"
#include "uci/setup_position.h"
// The test suite's slow walk, built on the piece array only.
#include "tests/unit/board_mover.h"

namespace {

struct Snapshot {
    PieceCode piece_on[64];
    Bitboard bitboards[16];
    PlyState* ply_state;
    uint64_t hash_key;
    int key_history_top;

    Snapshot() {
        std::memcpy(piece_on, position().piece_on, sizeof piece_on);
        std::memcpy(bitboards, position().bitboards, sizeof bitboards);
        ply_state = position().ply_state;
        hash_key = current().hash_key;
        key_history_top = ::key_history_top();
    }
    bool unchanged() const {
        return std::memcmp(piece_on, position().piece_on, sizeof piece_on) == 0 &&
               std::memcmp(bitboards, position().bitboards, sizeof bitboards) == 0 &&
               ply_state == position().ply_state && hash_key == current().hash_key &&
               key_history_top == ::key_history_top();
    }
};

// Every legal root move reads back from its own text.
void check_move_texts(const std::vector<DivideEntry>& moves) {
    for (const DivideEntry& entry : moves) {
        char text[MOVE_TEXT_SIZE];
        move_to_text(entry.move, text);
        fuzz_check(std::strlen(text) >= 4, "move text");
        fuzz_check(find_generated_move(move_from_text(text)) == entry.move, "move text read back");
    }
}

// A board the rules of chess speak about plainly: no pawn on the first or
// last rank, and an en passant square only behind a pawn that has just
// made its double push (both squares it crossed empty). Castling rights
// without their pieces at home are fine: no side may then castle.
bool ordinary_position() {
    if ((position().bitboards[W_PAWN] | position().bitboards[B_PAWN]) & 0xff000000000000ffULL)
        return false;
    const Square ep = current().ep_square;
    if (ep == 0) return true;
    const bool white = position().white_to_move;
    if (rank_of(ep) != (white ? 5 : 2)) return false;
    const Square pushed = white ? ep - 8 : ep + 8, origin = white ? ep + 8 : ep - 8;
    return position().piece_on[pushed] == (white ? B_PAWN : W_PAWN) &&
           position().piece_on[ep] == EMPTY && position().piece_on[origin] == EMPTY;
}

void check_against_the_walk(const std::vector<DivideEntry>& moves) {
    std::vector<Move> engine, walk = board_mover::legal_moves();
    for (const DivideEntry& entry : moves)
        engine.push_back(entry.move);
    std::sort(engine.begin(), engine.end());
    std::sort(walk.begin(), walk.end());
    fuzz_check(engine == walk, "legal moves as the slow walk finds them");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    start_engine_once();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fresh_game();
    parse_position(as_text(data, size));
    fuzz_check(position_ready, "position set up");
    check_board();
    // The root record of the position after the moves, as a search would start it.
    evaluate(NO_LOWER_BOUND, NO_UPPER_BOUND, 0);
    check_board();
    if (!position_searchable) return 0;
    const Snapshot before;
    const std::vector<DivideEntry> moves = divide(2);
    fuzz_check(before.unchanged(), "divide leaves the position as it was");
    uint64_t sum = 0;
    for (const DivideEntry& entry : moves)
        sum += entry.nodes;
    fuzz_check(perft(2) == sum && perft(1) == moves.size(), "perft agrees with divide");
    fuzz_check(before.unchanged(), "perft leaves the position as it was");
    // The last child's pinner tables are still in place: the root's back first.
    compute_attacks();
    check_move_texts(moves);
    if (ordinary_position()) {
        const std::vector<DivideEntry> roots = divide(1);
        check_against_the_walk(roots);
        compute_attacks();
    }
    check_board();
    return 0;
}
