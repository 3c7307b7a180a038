/*
 * Checks compute_attacks, which fills the current ply record with attacked squares, checkers and
 * single blockers, and pinner_square with the slider behind each blocker. The same sets are worked
 * out a second time, piece by piece with walks over files and ranks, and both results are compared
 * on hand-written positions and on random boards. All of it goes through the global position, so a
 * test must set the board before it computes and compares. King checkers are indexed by the
 * attacked king's colour in the record, but by the attacker's colour in Expected.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "board/bitops.h"
#include "board_fixture.h"
#include "board_reference.h"
#include "eval/attack_sets.h"

using namespace board_fixture;
using reference::squares;

namespace {

// The six sets worked out piece by piece with coordinate walks, and the
// slider behind every single blocker.
struct Expected {
    Bitboard attacks[2] = {0, 0};  // by White, by Black
    Bitboard checkers[2] = {0, 0}; // pieces of that colour attacking the other king
    Bitboard blockers[2] = {0,
                            0}; // single blockers between that colour's sliders and the other king
    // Slider square by slider colour and blocker square. An entry counts only where the blocker's
    // bit is set, since the default 0 is also the square a1.
    int pinner[2][64] = {};
};

Bitboard piece_attacks(Square s, PieceCode p, Bitboard occupancy) {
    // The low three bits are the kind and bit 3 the colour. An empty code would end up in the
    // queen's default branch, so the caller skips empty squares.
    switch (p & 7) {
    case 1:
        // Pawns are the only kind whose attacks depend on colour; their forward steps are not
        // attacks and are left out.
        return p == W_PAWN ? reference::jumps(s, {{-1, 1}, {1, 1}})
                           : reference::jumps(s, {{-1, -1}, {1, -1}});
    case 2:
        return reference::jumps(
            s, {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}});
    case 3:
        return reference::jumps(
            s, {{1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}, {0, 1}});
    case 4:
    case 5:
        // Codes 4 and 5 are the bishops on light and dark squares, which move alike.
        return reference::bishop(s, occupancy);
    case 6:
        return reference::rook(s, occupancy);
    default:
        return reference::bishop(s, occupancy) | reference::rook(s, occupancy);
    }
}

int sign(int x) { return (x > 0) - (x < 0); }

// Pieces strictly between a and b, walking the line from a; -1 if the two
// squares do not share a line of the wanted kind.
int pieces_between(Square a, Square b, bool diagonal, Square& last) {
    const int df = file_of(b) - file_of(a), dr = rank_of(b) - rank_of(a);
    const bool on_diagonal = df != 0 && (df == dr || df == -dr);
    const bool on_straight = (df == 0) != (dr == 0);
    // Must come before the walk: without a shared line the steps would miss b and run off the
    // board.
    if (diagonal ? !on_diagonal : !on_straight) return -1;
    int count = 0;
    // Starts one step past a and stops at b, so neither is counted. From b2 to f6 the walk visits
    // c3, d4 and e5; a lone knight on d4 gives 1 and last = d4. With several pieces last is the
    // one nearest b, with none it is left untouched.
    for (int f = file_of(a) + sign(df), r = rank_of(a) + sign(dr); square_at(f, r) != b;
         f += sign(df), r += sign(dr))
        if (position().piece_on[square_at(f, r)] != EMPTY) {
            ++count;
            last = square_at(f, r);
        }
    return count;
}

Expected expected_sets() {
    Expected e;
    const Bitboard occupancy = position().occupied;
    const Square kings[2] = {position().king_square[White], position().king_square[Black]};
    for (Square s = 0; s < 64; ++s) {
        const PieceCode p = position().piece_on[s];
        if (p == EMPTY) continue;
        const int us = p >> 3, them = 1 - us;
        const Bitboard a = piece_attacks(s, p, occupancy);
        e.attacks[us] |= a;
        // A piece that already attacks the king has nothing in between, and two squares share at
        // most one line, so it cannot have a blocker as well.
        if (a & bit(kings[them])) {
            e.checkers[us] |= bit(s);
            continue;
        }
        const int kind = p & 7;
        // A queen is tried on both kinds of line, of which at most one can fit.
        for (bool diagonal : {true, false}) {
            const bool slides =
                diagonal ? (kind == 4 || kind == 5 || kind == 7) : (kind == 6 || kind == 7);
            Square blocker = -1;
            if (slides && pieces_between(s, kings[them], diagonal, blocker) == 1) {
                // The blocker may be of either colour. No second slider can overwrite the entry:
                // one further back on the same line would have two pieces in between.
                e.blockers[us] |= bit(blocker);
                e.pinner[us][blocker] = s;
            }
        }
    }
    return e;
}

void expect_sets_as_worked_out() {
    compute_attacks();
    const Expected e = expected_sets();
    const PlyState& st = current();
    EXPECT_EQ(st.attacks[White], e.attacks[0]);
    EXPECT_EQ(st.attacks[Black], e.attacks[1]);
    // The index turns round here: White's checkers are stored under the black king.
    EXPECT_EQ(st.king_checkers[Black], e.checkers[0]);
    EXPECT_EQ(st.king_checkers[White], e.checkers[1]);
    EXPECT_EQ(st.discoverers[White], e.blockers[0]);
    EXPECT_EQ(st.discoverers[Black], e.blockers[1]);
    // Works on a copy, as pop_lsb removes the bits, and looks up pinners only for real blockers.
    for (Bitboard b = st.discoverers[White]; b;) {
        const Square s = pop_lsb(b);
        EXPECT_EQ(pinner_square()[White][s], e.pinner[0][s]) << "blocker " << s;
    }
    for (Bitboard b = st.discoverers[Black]; b;) {
        const Square s = pop_lsb(b);
        EXPECT_EQ(pinner_square()[Black][s], e.pinner[1][s]) << "blocker " << s;
    }
}

struct SetsCase {
    const char* name;
    const char* fen;
    Bitboard black_king_checkers, white_king_checkers;
    Bitboard white_discoverers, black_discoverers;
    std::vector<std::pair<Square, Square>> white_pinners, black_pinners; // blocker, slider
};

// Some positions could not arise in play, such as kings side by side, where each king counts as a
// checker. A piece can be in both sets: the rook on e2 attacks e8 itself and is also the only
// piece between the queen on e1 and that king.
const SetsCase SETS_CASES[] = {
    {"queen checks along a diagonal",
     "4k3/8/8/1Q6/8/8/8/4K3 w - -",
     squares({B5}),
     0,
     0,
     0,
     {},
     {}},
    {"own knight between rook and king",
     "K7/8/8/8/8/8/8/R2N3k w - -",
     0,
     0,
     squares({D1}),
     0,
     {{D1, A1}},
     {}},
    {"enemy knight pinned by a bishop",
     "K7/8/5k2/8/3n4/8/1B6/8 w - -",
     0,
     0,
     squares({D4}),
     0,
     {{D4, B2}},
     {}},
    {"two pieces between rook and king", "K7/8/8/8/8/8/8/R1NN3k w - -", 0, 0, 0, 0, {}, {}},
    {"kings side by side", "8/8/8/8/8/8/8/3Kk3 w - -", squares({D1}), squares({E1}), 0, 0, {}, {}},
    {"black rook pins a white bishop",
     "4r1k1/8/8/8/8/8/4B3/4K3 w - -",
     0,
     0,
     0,
     squares({E2}),
     {},
     {{E2, E8}}},
    {"black queen pins a pawn along a diagonal",
     "7k/8/8/8/q7/1P6/8/3K4 b - -",
     0,
     0,
     0,
     squares({B3}),
     {},
     {{B3, A4}}},
    {"pawn checks, knight ready to discover the rook",
     "4k3/3P4/8/8/4N3/8/8/K3R3 b - -",
     squares({D7}),
     0,
     squares({E4}),
     0,
     {{E4, E1}},
     {}},
    {"double check", "4k3/8/5N2/8/8/8/8/K3R3 b - -", squares({E1, F6}), 0, 0, 0, {}, {}},
    {"rook checks, queen behind it",
     "4k3/8/8/8/8/8/4R3/4Q1K1 b - -",
     squares({E2}),
     0,
     squares({E2}),
     0,
     {{E2, E1}},
     {}},
    {"two pawns check, one of them shields a bishop",
     "8/8/8/7b/8/3p1p2/4K3/k7 w - -",
     0,
     squares({D3, F3}),
     0,
     squares({F3}),
     {},
     {{F3, H5}}},
};

} // namespace

TEST(AttackSets, StartPosition) {
    set_position(START_FEN);
    compute_attacks();
    const PlyState& st = current();
    // Ranks 2 and 3 and b1..g1: the rooks in the corners are defended by nobody.
    EXPECT_EQ(st.attacks[White], 0x0000000000ffff7eULL);
    // The mirror image: ranks 6 and 7 in full and 0x7e for b8 to g8.
    EXPECT_EQ(st.attacks[Black], 0x7effff0000000000ULL);
    EXPECT_EQ(st.king_checkers[White], 0u);
    EXPECT_EQ(st.king_checkers[Black], 0u);
    EXPECT_EQ(st.discoverers[White], 0u);
    EXPECT_EQ(st.discoverers[Black], 0u);
}

TEST(AttackSets, CheckersBlockersAndPinners) {
    for (const SetsCase& c : SETS_CASES) {
        SCOPED_TRACE(std::string(c.name) + ": " + c.fen);
        set_position(c.fen);
        // Stale bits and sets from an earlier position must go.
        PlyState& st = current();
        // set_position zeroes the record, so the junk has to be written after it and before the
        // computation.
        st.discoverers[White] = st.discoverers[Black] = ~0ULL;
        st.king_checkers[White] = st.king_checkers[Black] = ~0ULL;
        compute_attacks();
        EXPECT_EQ(st.king_checkers[Black], c.black_king_checkers);
        EXPECT_EQ(st.king_checkers[White], c.white_king_checkers);
        EXPECT_EQ(st.discoverers[White], c.white_discoverers);
        EXPECT_EQ(st.discoverers[Black], c.black_discoverers);
        for (auto [blocker, slider] : c.white_pinners)
            EXPECT_EQ(pinner_square()[White][blocker], slider);
        for (auto [blocker, slider] : c.black_pinners)
            EXPECT_EQ(pinner_square()[Black][blocker], slider);
        // Also covers the attack sets, which the table does not list.
        expect_sets_as_worked_out();
    }
}

TEST(AttackSets, SlidersStopAtTheFirstPieceOfEitherColour) {
    // The bishop on a1 sees its own knight on b2 but not c3 behind it; the
    // rook on h8 sees the black pawn on h4 but not h3.
    set_position("4k2r/8/8/8/7p/8/1N6/B3K3 w - -");
    compute_attacks();
    const PlyState& st = current();
    EXPECT_TRUE(st.attacks[White] & bit(B2));
    // No other white piece reaches c3, and h3 below is out of reach of Black's king and pawn
    // (which attacks g3), so a set bit could only come from a slider passing through a piece.
    EXPECT_FALSE(st.attacks[White] & bit(C3));
    EXPECT_TRUE(st.attacks[Black] & bit(H4));
    EXPECT_FALSE(st.attacks[Black] & bit(H3));
    expect_sets_as_worked_out();
}

TEST(AttackSets, RandomPositionsAgreeWithTheCoordinateWalk) {
    // A fixed seed and plain remainders give the same boards on every run and platform.
    std::mt19937 random(7031);
    // Repeated letters are weights: 4 of 11 draws are pawns, 1 is a queen.
    const char white_pieces[] = "PPPPNNBBRRQ";
    for (int round = 0; round < 400; ++round) {
        PieceCode board[64] = {};
        const Square white_king = Square(random() % 64);
        Square black_king;
        do
            black_king = Square(random() % 64);
        while (black_king == white_king);
        board[white_king] = W_KING;
        board[black_king] = B_KING;
        // 2 to 15 attempts; those that hit a taken square or put a pawn on an end rank are
        // dropped, so fewer pieces may land.
        const int count = 2 + int(random() % 14);
        for (int i = 0; i < count; ++i) {
            const Square s = Square(random() % 64);
            if (board[s] != EMPTY) continue;
            char letter = white_pieces[random() % (sizeof white_pieces - 1)];
            if (letter == 'P' && (rank_of(s) == 0 || rank_of(s) == 7)) continue;
            // Black's letters are made after the pawn test, so that test holds for both colours.
            if (random() % 2) letter = char(letter - 'A' + 'a');
            // The square is needed because a bishop's code depends on the colour of its square.
            board[s] = piece_from_letter(letter, s);
        }
        // The side to move is random because the expected sets do not depend on it.
        set_board(board, random() % 2 == 0);
        SCOPED_TRACE(placement_text());
        expect_sets_as_worked_out();
        // Stops at the first bad board, whose placement the trace shows.
        if (testing::Test::HasFailure()) return;
    }
}
