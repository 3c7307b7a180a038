// A position and its colour-mirrored twin must score the same from the side to
// move's point of view and carry mirrored attack sets; and the sets a full
// evaluation leaves behind must be exactly those compute_attacks gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "eval/evaluate.h"
#include "eval_fixture.h"

using namespace eval_fixture;

namespace {

// corpus copies the whole array, so a FEN added here runs in both tests with no other change. Its
// mirrored twin need not be listed, nor the same board with the other side to move: the tests
// derive both.
const char* const HAND_PICKED[] = {
    // Openings.
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1",
    "rnbqkbnr/pp1ppppp/8/2p5/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 2",
    "rnbqkb1r/pp2pppp/3p1n2/8/3NP3/8/PPP2PPP/RNBQKB1R w KQkq - 1 5",
    "r1bqkbnr/pppp1ppp/2n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 3 3",
    "rnbqkb1r/ppp1pppp/5n2/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 3",
    "rnbqk2r/ppppppbp/5np1/8/2PP4/2N5/PP2PPPP/R1BQKBNR w KQkq - 2 4",
    "r1bqk1nr/pppp1ppp/2n5/2b1p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4",
    // Middlegames.
    "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 8",
    "r2q1rk1/pp1nbppp/2p1pn2/3p4/2PP1B2/2N1PN2/PPQ2PPP/R3KB1R w KQ - 0 9",
    "2rq1rk1/pb1nbppp/1p2pn2/2pp4/2PP4/1PN1PN2/PB1QBPPP/R4RK1 w - - 0 12",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "r1b2rk1/2q1bppp/p2p1n2/np2p3/3PP3/5N1P/PPBN1PP1/R1BQR1K1 b - - 0 13",
    "2kr3r/ppp2ppp/2n1bn2/2b1p3/4P3/2NP1N2/PPP1BPPP/R1B2RK1 w - - 4 10",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "r2qr1k1/1b1nbppp/p2p1n2/1p2p3/3PP3/1BN1BN1P/PP3PP1/R2QR1K1 b - - 3 12",
    "6k1/5ppp/8/8/8/8/5PPP/3Q2K1 b - - 0 1",
    "r1bqr1k1/ppp2ppp/2n5/3Pn3/1b6/2NB1N2/PP3PPP/R1BQ1RK1 w - - 1 11",
    "2r2rk1/1bqnbppp/pp1ppn2/8/2PNP3/1PN1B1P1/P3QPBP/2RR2K1 w - - 2 15",
    "1k1r3r/pp3ppp/2n1b3/q1bpP3/3N4/2P1B3/PPQ2PPP/R3KB1R w KQ - 3 14",
    "r5k1/5ppp/1p6/p1pRr3/P1P5/1P4P1/5P1P/3R2K1 w - - 0 28",
    "4r1k1/pp3pbp/2p3p1/3q4/3P4/1P2B1P1/P4P1P/2RQ2K1 b - - 0 22",
    "rn3rk1/pbppq1pp/1p2pb2/4N2Q/3PN3/3B4/PPP2PPP/R3K2R w KQ - 7 11",
    "r1b1k2r/ppq2ppp/2n1p3/2bpP3/8/2P2N2/PP1NBPPP/R2QK2R w KQkq - 0 10",
    "6k1/1R3p2/6p1/2r4p/7P/6P1/5PK1/8 b - - 0 40",
    "1r4k1/5p1p/6p1/3N4/8/1P6/P4PPP/6K1 w - - 0 30",
    "7k/R7/6K1/8/8/8/8/8 w - - 0 1",
    // Endgames of every material kind.
    "8/8/8/4k3/8/8/4P3/4K3 w - - 0 1",
    "8/8/8/8/8/8/p7/K1k5 b - - 0 1",
    "8/5k2/8/8/8/8/3K4/3Q4 w - - 0 1",
    "8/8/8/3k4/8/8/8/R3K3 b - - 0 1",
    "7k/8/8/8/8/8/8/KBN5 w - - 0 1",
    "k7/8/8/8/8/8/8/KBN5 b - - 0 1",
    "8/8/4k3/8/8/8/8/1N2K3 w - - 0 1",
    "1k6/P7/8/8/8/8/8/1N2K3 w - - 0 1",
    "2k5/P7/8/8/8/8/8/1N2K3 b - - 0 1",
    "6k1/8/8/8/8/8/7P/4BK2 w - - 0 1",
    "6k1/8/8/8/8/7P/7P/3B1K2 w - - 0 1",
    "6k1/8/8/7P/8/6p1/7p/3B1K2 b - - 0 1",
    "8/5pk1/6p1/8/8/6P1/5PK1/3r1R2 w - - 0 1",
    "8/5pk1/6p1/3q4/8/6P1/3Q1PK1/8 b - - 0 1",
    "8/3b1pk1/6p1/8/8/2B3P1/5PK1/8 w - - 0 1",
    "8/4bpk1/6p1/8/8/2B3P1/5PK1/8 b - - 0 1",
    "8/3n1pk1/6p1/8/8/2N3P1/5PK1/8 w - - 0 1",
    "8/3n1pk1/6p1/8/8/2B3P1/5PK1/8 b - - 0 1",
    "8/p4pk1/6p1/8/8/6P1/P4PK1/8 w - - 0 1",
    "8/pp3k2/8/2P5/5K2/8/6P1/8 b - - 0 1",
    "4k3/8/8/8/8/8/8/r3K2R w K - 0 1",
    "1r4k1/8/8/8/8/8/P7/K1R5 w - - 0 1",
    "r3k3/1R6/8/8/8/8/8/4K3 b q - 0 1",
    "3k4/3P4/3K4/8/8/8/8/8 w - - 0 1",
    "8/8/1k6/8/8/8/7p/R6K w - - 0 1",
    // Material beyond the table: extra queens, a third knight, two bishops of one colour.
    "4k3/8/8/8/8/8/8/QQ2K3 w - - 0 1",
    "4k3/pppp4/8/8/8/8/PPPP4/NNN1K3 b - - 0 1",
    "4k3/8/8/8/8/2B5/8/B3K3 w - - 0 1",
    "3qk3/3q4/8/8/8/8/3Q4/3QK3 w - - 0 1",
    // Pieces shutting each other in: trapped bishops and rooks, pins, batteries.
    "rn2k2r/Bp3ppp/1p6/8/8/8/PPP2PPP/RN1K3R b kq - 0 1",
    "4k3/1p6/bpp5/8/8/8/5PPP/5KR1 w - - 0 1",
    "4k3/8/8/3n4/8/1B6/8/4K3 w - - 0 1",
    "K7/8/8/8/8/8/8/R2N3k w - - 0 1",
    "4k3/4r3/8/8/8/8/4R3/4R1K1 b - - 0 1",
    "3qk3/8/8/8/Q7/8/8/4K3 b - - 0 1",
    "1k6/1pp5/8/8/8/8/6PP/5RK1 w - - 0 1",
    "4k3/R7/1R6/8/8/8/8/6K1 w - - 0 1",
    "6k1/6P1/5PK1/8/8/8/8/r7 b - - 0 1",
    "7k/6pp/8/8/8/8/1Q6/K5R1 w - - 0 1",
    "r1bqkbnr/ppp2ppp/2n5/3pp3/3PP3/2N5/PPP2PPP/R1BQKBNR w KQkq - 0 4",
};

// Random legal-looking positions: every kind of material in the table's range
// and now and then beyond it, kings apart, pawns off the back ranks.
std::vector<std::string> random_positions(int count, unsigned seed) {
    // The sequence of std::mt19937 is fixed by the C++ standard and the draws use plain
    // remainders, so a seed gives the same positions everywhere. One more or one fewer draw in the
    // loop changes the positions that follow.
    std::mt19937 rng(seed);
    std::vector<std::string> fens;
    const char* kinds[] = {"",     "P",    "PP",  "PPPPP", "N",     "B",       "R",
                           "Q",    "NB",   "RR",  "RB",    "QR",    "QRRBBNN", "PPPPPPPP",
                           "BNPP", "RPPP", "QPP", "NNPP",  "BBPPPP"};
    while (int(fens.size()) < count) {
        char board[64];
        std::memset(board, 0, sizeof board);
        // Draws squares until a free one turns up; a pawn takes only 8 to 55, ranks 2 to 7. A side
        // has at most 16 men, such as the king, QRRBBNN and PPPPPPPP, so 32 men can never fill the
        // 48 squares open to a pawn, and there is always a square to find.
        auto empty_square = [&](bool pawn) {
            for (;;) {
                const int s = int(rng() % 64);
                if (board[s] == 0 && (!pawn || (s >= 8 && s < 56))) return s;
            }
        };
        const int wk = empty_square(false);
        board[wk] = 'K';
        int bk;
        // Redraws while the kings touch: from e1, f2 is one file and one rank away and is refused,
        // g1 is two files away and stands. The king goes on the board only after the loop, so
        // refused squares stay empty.
        do
            bk = empty_square(false);
        while (std::abs(file_of(bk) - file_of(wk)) <= 1 &&
               std::abs(rank_of(bk) - rank_of(wk)) <= 1);
        board[bk] = 'k';
        for (int colour = 0; colour < 2; ++colour) {
            std::string set = kinds[rng() % (sizeof kinds / sizeof kinds[0])];
            // About one side in four gets a second set, which can pass the usual material: QRRBBNN
            // with RR makes four rooks. Two pawn sets can pass eight, so PPPPPPPP with PPPPP, 13
            // pawns, is cut back below.
            if (rng() % 4 == 0) set += kinds[rng() % (sizeof kinds / sizeof kinds[0])];
            // At most eight pawns, as in any game.
            while (std::count(set.begin(), set.end(), 'P') > 8)
                set.erase(set.find('P'), 1);
            for (char c : set) {
                const int s = empty_square(c == 'P');
                // Adding 32 turns an ASCII capital into its small letter, N (78) into n (110),
                // which is Black's form in FEN.
                board[s] = colour ? char(c + 32) : c;
            }
        }
        std::string fen;
        // FEN lists rank 8 first, hence the downward loop. gap counts empty squares and is written
        // before the next piece and at the end of the rank, so a lone white king on the e-file
        // gives 4K3.
        for (int r = 7; r >= 0; --r) {
            int gap = 0;
            for (int f = 0; f < 8; ++f) {
                const char c = board[square_at(f, r)];
                if (!c) {
                    ++gap;
                    continue;
                }
                if (gap) fen += char('0' + gap);
                gap = 0;
                fen += c;
            }
            if (gap) fen += char('0' + gap);
            if (r) fen += '/';
        }
        fen += rng() % 2 ? " w - - " : " b - - ";
        // About one position in three draws a half-move clock from 0 to 89, so some lie beyond 50,
        // where fifty_move_scale starts to shrink scores; the others have 0.
        fen += std::to_string(rng() % 3 == 0 ? rng() % 90 : 0) + " 1";
        fens.push_back(fen);
    }
    return fens;
}

std::vector<std::string> corpus() {
    std::vector<std::string> fens(std::begin(HAND_PICKED), std::end(HAND_PICKED));
    for (const std::string& fen : random_positions(120, 20261222))
        fens.push_back(fen);
    return fens;
}

struct Result {
    int eval;
    AttackSets sets;
    Pinners pinners;
};

// A full evaluation of the position with no bounds and no previous move.
Result evaluate_fen(const std::string& fen) {
    set_position(fen);
    // An entry left by an earlier position must not supply the result, so the cache is emptied
    // each time.
    clear_eval_cache();
    evaluate(NO_LOWER_BOUND, NO_UPPER_BOUND, 0);
    return {current().eval, AttackSets::of(current()), Pinners::of(current())};
}

} // namespace

TEST(EvaluationSymmetry, MirroredTwinScoresTheSameForTheSideToMove) {
    for (const std::string& base : corpus()) {
        for (const std::string& fen : {base, other_side_to_move(base)}) {
            SCOPED_TRACE(fen);
            const Result original = evaluate_fen(fen);
            const std::string twin = mirror_fen(fen);
            const Result mirrored = evaluate_fen(twin);
            // The scores are compared without a change of sign, since each is from the view of the
            // side to move, and the twin's mover is the original's with colours exchanged.
            EXPECT_EQ(original.eval, mirrored.eval) << "twin " << twin;
            EXPECT_EQ(original.sets.mirrored(), mirrored.sets) << "twin " << twin;
            for (Square s = 0; s < 64; ++s) {
                // s ^ 56 flips the rank and keeps the file: e4 (28) becomes e5 (36). The pinner is
                // a square too, so it is flipped as well: d8 (59) in the twin answers d1 (3). 255
                // means no pinner and must stay as it is, as 255 ^ 56 would give 199.
                const uint8_t w = original.pinners.white[s], b = mirrored.pinners.black[s ^ 56];
                EXPECT_EQ(w, b == 255 ? 255 : b ^ 56) << "white pinner of square " << s;
            }
        }
    }
}

TEST(EvaluationSymmetry, FullEvaluationLeavesTheSetsOfComputeAttacks) {
    for (const std::string& base : corpus()) {
        for (const std::string& fen : {base, mirror_fen(base)}) {
            SCOPED_TRACE(fen);
            const Result evaluated = evaluate_fen(fen);
            // Works on the same position and writes the same record, which is why evaluated holds
            // copies taken before this call.
            compute_attacks();
            EXPECT_EQ(evaluated.sets, AttackSets::of(current()));
            // Pinners::of puts 255 on squares outside the discoverer sets, so whatever
            // pinner_square holds there does not count.
            EXPECT_TRUE(evaluated.pinners == Pinners::of(current()));
        }
    }
}
