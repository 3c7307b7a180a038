/*
 * Runs the engine's move counter on FEN positions and compares the leaf counts with fixed numbers,
 * once per position at depths 1 and 2 and once deeper. The fixture keeps one shared position, so a
 * test calls set_fen first and perft or divide then works on that board. Several counts in a row
 * on one setup rely on perft undoing its moves, which a separate test checks byte by byte. The
 * remaining tests pin down the last-ply shortcut, depths of zero and below, and the split by root
 * move.
 */
#include <gtest/gtest.h>

#include "movegen/perft.h"
#include "movegen_fixture.h"

using namespace movegen_fixture;

namespace {

struct PerftCase {
    const char* name;
    const char* fen;
    int depth;
    uint64_t nodes;
};

// Published counts of the common test positions, at depths of up to about
// a million leaves.
const PerftCase CASES[] = {
    {"start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 4, 197281},
    {"kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 3, 97862},
    {"position 3", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 5, 674624},
    {"position 4", "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 4, 422333},
    {"position 4 mirrored", "r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1", 4,
     422333},
    {"position 5", "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 3, 62379},
    {"position 6", "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", 3,
     89890},
};

// Shallower published counts of the same positions.
const uint64_t SHALLOW[][2] = {{20, 400}, {48, 2039}, {14, 191}, {6, 264},
                               {6, 264},  {44, 1486}, {46, 2079}};

} // namespace

TEST(Perft, PublishedCountsOfTheCommonPositions) {
    // SHALLOW has no names of its own: row i belongs to CASES[i], so a position added to one table
    // needs a row at the same index in the other.
    for (size_t i = 0; i < std::size(CASES); ++i) {
        const PerftCase& c = CASES[i];
        SCOPED_TRACE(c.name);
        set_fen(c.fen);
        EXPECT_EQ(perft(1), SHALLOW[i][0]);
        EXPECT_EQ(perft(2), SHALLOW[i][1]);
        EXPECT_EQ(perft(c.depth), c.nodes);
    }
}

// The last ply is counted from the attack sets instead of making each move:
// positions where that is easy to get wrong, with the counts of making every
// move and testing the king.
TEST(Perft, LastPlyCountedLikeMakeAndTest) {
    // For example, the king on e2 checked from e7 has eight neighbours, but e3 and e1 both lie on
    // the rook's file. The square behind the king counts as attacked too, which leaves 6 moves.
    const PerftCase cases[] = {
        {"king in check steps back along the rook's file", "4k3/4r3/8/8/8/8/4K3/8 w - - 0 1", 1, 6},
        {"en passant uncovers the rank", "8/8/8/KPp4r/8/8/8/7k w - c6 0 1", 1, 4},
        {"pinned bishop along its diagonal", "4k3/8/8/b7/8/8/3B4/4K3 w - - 0 1", 1, 7},
        {"castling through an attacked square", "r3k2r/8/8/8/8/8/8/R3K1qR w KQkq - 0 1", 1, 3},
        {"pinned queen on the file", "3k4/3r4/8/8/8/8/3Q4/3K4 w - - 0 1", 1, 9},
        {"king in check, depth 2", "4k3/4r3/8/8/8/8/4K3/8 w - - 0 1", 2, 102},
        {"en passant, depth 2", "8/8/8/KPp4r/8/8/8/7k w - c6 0 1", 2, 56},
        {"pinned pieces of both sides", "3k4/3r4/8/8/8/8/3Q4/3K4 w - - 0 1", 2, 61},
        {"black en passant square", "8/8/8/1k6/3Pp3/8/8/4KQ2 b - d3 0 1", 2, 105},
    };
    for (const PerftCase& c : cases) {
        set_fen(c.fen);
        EXPECT_EQ(perft(c.depth), c.nodes) << c.name;
    }
}

TEST(Perft, LeavesThePositionAsItFoundIt) {
    // The count itself is checked elsewhere, so the result of perft(3) is dropped here. What
    // matters is that the board, the current ply record and the key history end up where they
    // began.
    set_fen(CASES[1].fen);
    Position before;
    std::memcpy(&before, &position(), sizeof before);
    const PlyState record = current();
    perft(3);
    EXPECT_EQ(0, std::memcmp(&before, &position(), sizeof before));
    EXPECT_EQ(0, std::memcmp(&record, &current(), sizeof record));
    EXPECT_EQ(key_history_top(), 0);
}

TEST(Perft, DepthZeroIsTheNodeItself) {
    set_fen(CASES[0].fen);
    EXPECT_EQ(perft(0), 1u);
    // A negative depth must stop at the node like zero does, not recurse further.
    EXPECT_EQ(perft(-5), 1u);
    EXPECT_TRUE(divide(0).empty());
}

TEST(Divide, SplitsTheCountByRootMoveInGenerationOrder) {
    set_fen(CASES[0].fen);
    const std::vector<DivideEntry> split = divide(2);
    // Pawn pushes by destination (the double push first), then the knights.
    const char* const order[] = {"a2a4", "a2a3", "b2b4", "b2b3", "c2c4", "c2c3", "d2d4",
                                 "d2d3", "e2e4", "e2e3", "f2f4", "f2f3", "g2g4", "g2g3",
                                 "h2h4", "h2h3", "b1a3", "b1c3", "g1f3", "g1h3"};
    // An assertion that ends the test, because the loop below indexes order by the size of split.
    ASSERT_EQ(split.size(), std::size(order));
    for (size_t i = 0; i < split.size(); ++i) {
        EXPECT_EQ(text(split[i].move), order[i]);
        EXPECT_EQ(split[i].nodes, 20u);
    }
    set_fen(CASES[1].fen);
    // The parts must add up to the depth 3 total of the same position in CASES.
    uint64_t sum = 0;
    for (const DivideEntry& e : divide(3))
        sum += e.nodes;
    EXPECT_EQ(sum, 97862u);
}
