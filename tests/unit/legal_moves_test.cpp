#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "board/make.h"
#include "board_mover.h"
#include "movegen/perft.h"
#include "movegen_fixture.h"

using namespace movegen_fixture;

namespace {

// The legal moves the engine finds at the root, with its own generators.
std::vector<Move> engine_legal_moves() {
    std::vector<Move> moves;
    for (const DivideEntry& e : divide(1))
        moves.push_back(e.move);
    return moves;
}

} // namespace

// Along random games from positions rich in castling, en passant, checks and
// promotions, the generators (evasions in check, else captures then quiet
// moves) give exactly the legal moves a square-by-square walk finds, each once.
TEST(LegalMoves, RandomGamesAgreeWithASlowWalk) {
    const char* starts[] = {
        board_fixture::START_FEN,
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
        "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1",
        "4k3/1p1p1p1p/8/P1P1P1P1/8/8/p1p1p1p1/4K3 w - - 0 1",
    };
    std::mt19937 random(77031);
    for (const char* start : starts) {
        for (int game = 0; game < 10; ++game) {
            set_fen(start);
            std::vector<Move> played;
            for (int ply = 0; ply < 100; ++ply) {
                std::vector<Move> want = board_mover::legal_moves();
                std::vector<Move> got = engine_legal_moves();
                std::sort(want.begin(), want.end());
                std::sort(got.begin(), got.end());
                ASSERT_EQ(got, want)
                    << board_fixture::placement_text() << (position().white_to_move ? " w" : " b");
                if (want.empty()) break;
                const Move m = want[random() % want.size()];
                play_move(m);
                played.push_back(m);
            }
            while (!played.empty()) {
                take_back_move(played.back());
                played.pop_back();
            }
        }
    }
}
