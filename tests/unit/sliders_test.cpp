/*
 * Checks the sliding-piece attack lookups against a slow coordinate walk that serves as the
 * reference. The rotated lookups are tested in every build, the magic ones only where the build is
 * not 32-bit. Pure functions of square and occupancy are compared first, over hand-written cases,
 * every relevant occupancy and random boards; then the lookups that read the global position are
 * followed through a run of occupancy changes. The remaining tests pin the layout of the tables,
 * so a wrong mask, offset or shift shows up directly and not just as a wrong attack set.
 */
#include <gtest/gtest.h>

#include <random>

#include "board/attacks.h"
#include "board/bitops.h"
#include "board/geometry.h"
#include "board/magic.h"
#include "board_reference.h"

using reference::squares;

namespace {

// Index bits per square, rank 1 first.
constexpr int BISHOP_BITS[64] = {
    6, 5, 5, 5, 5, 5, 5, 6, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 7, 7, 7, 7, 5, 5, 5, 5, 7, 9, 9, 7, 5, 5,
    5, 5, 7, 9, 9, 7, 5, 5, 5, 5, 7, 7, 7, 7, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 6, 5, 5, 5, 5, 5, 5, 6,
};
// The last square in each direction is not counted, since a piece there cannot shorten the attack.
// A rook on a1 has 6 + 6 = 12 relevant squares, one on e4 has 5 + 5 = 10.
constexpr int ROOK_BITS[64] = {
    12, 11, 11, 11, 11, 11, 11, 12, 11, 10, 10, 10, 10, 10, 10, 11, 11, 10, 10, 10, 10, 10,
    10, 11, 11, 10, 10, 10, 10, 10, 10, 11, 11, 10, 10, 10, 10, 10, 10, 11, 11, 10, 10, 10,
    10, 10, 10, 11, 11, 10, 10, 10, 10, 10, 10, 11, 12, 11, 11, 11, 11, 11, 11, 12,
};

// Builds the turned board from scratch, so any occupancy can be tried without touching the global
// position.
Bitboard rotated_rook(Square s, Bitboard occupancy) {
    return rotated_rook_attacks(s, occupancy, rotate_files(occupancy));
}
Bitboard rotated_bishop(Square s, Bitboard occupancy) {
    return rotated_bishop_attacks(s, rotate_h1a8(occupancy), rotate_a1h8(occupancy));
}

// Compares every implementation the build has against the coordinate walk.
void expect_all_agree(Square s, Bitboard occupancy) {
    // ASSERT leaves only this function, not the test that called it, so the callers' loops go on
    // to the next occupancy after a failure.
    const Bitboard rook = reference::rook(s, occupancy);
    const Bitboard bishop = reference::bishop(s, occupancy);
    ASSERT_EQ(rotated_rook(s, occupancy), rook) << s << " " << std::hex << occupancy;
    ASSERT_EQ(rotated_bishop(s, occupancy), bishop) << s << " " << std::hex << occupancy;
    // Outside a template the branch not taken is still compiled, so the magic functions need a
    // declaration in the 32-bit build too.
    if constexpr (!is_32bit_build) {
        ASSERT_EQ(magic_rook_attacks(s, occupancy), rook) << s << " " << std::hex << occupancy;
        ASSERT_EQ(magic_bishop_attacks(s, occupancy), bishop) << s << " " << std::hex << occupancy;
    }
}

} // namespace

TEST(Sliders, RelevantMasksHaveTheIndexBitsOfEverySquare) {
    for (Square s = 0; s < 64; ++s) {
        EXPECT_EQ(popcount(bishop_relevant_mask(s)), BISHOP_BITS[s]) << s;
        EXPECT_EQ(popcount(rook_relevant_mask(s)), ROOK_BITS[s]) << s;
    }
    EXPECT_EQ(popcount(bishop_relevant_mask(H8)), 6);
    EXPECT_EQ(popcount(rook_relevant_mask(E4)), 10);
    // a2 to a7 and b1 to g1: a8, h1 and the rook's own square are left out.
    EXPECT_EQ(rook_relevant_mask(A1), 0x000101010101017eULL);
    EXPECT_EQ(rook_relevant_mask(E4), 0x001010106e101000ULL);
}

TEST(Sliders, MagicEntriesShareOneArrayPerKind) {
    if constexpr (is_32bit_build) GTEST_SKIP() << "the 32-bit build has no magic tables";
    const uint64_t given_rook[4] = {0x0a8002c000108020ULL, 0x4440200140003000ULL,
                                    0x8080200010011880ULL, 0x0380180080141000ULL};
    const uint64_t given_bishop[4] = {0x0440049104032280ULL, 0x1021023c82008040ULL,
                                      0x0404040082000048ULL, 0x48c4440084048090ULL};
    for (Square s = A1; s <= D1; ++s) {
        EXPECT_EQ(rook_magics[s].magic, given_rook[s]);
        EXPECT_EQ(bishop_magics[s].magic, given_bishop[s]);
    }
    // Each square owns 2^bits consecutive entries, directly after those of the square before. For
    // rooks a1 takes 4096, so b1 starts at 4096 and, with 2048 of its own, c1 at 6144.
    ptrdiff_t rook_offset = 0, bishop_offset = 0;
    for (Square s = 0; s < 64; ++s) {
        EXPECT_EQ(rook_magics[s].attacks - rook_magics[0].attacks, rook_offset) << s;
        EXPECT_EQ(bishop_magics[s].attacks - bishop_magics[0].attacks, bishop_offset) << s;
        EXPECT_EQ(rook_magics[s].shift, 64 - ROOK_BITS[s]);
        EXPECT_EQ(bishop_magics[s].shift, 64 - BISHOP_BITS[s]);
        rook_offset += ptrdiff_t(1) << ROOK_BITS[s];
        bishop_offset += ptrdiff_t(1) << BISHOP_BITS[s];
    }
    // After the last square the running offset is the full size: 102400 entries for rooks, 5248
    // for bishops. A gap or overlap between squares would already have failed above.
    EXPECT_EQ(rook_offset, ROOK_ATTACK_ENTRIES);
    EXPECT_EQ(bishop_offset, BISHOP_ATTACK_ENTRIES);
}

TEST(Sliders, KnownAttackSets) {
    struct Case {
        const char* what;
        bool rook;
        Square s;
        Bitboard occupancy, expected;
    };
    // The first blocker on a line belongs to the attack set and the squares behind it do not.
    // Blockers on the far edge, as for the rook on h8, leave the set as on an empty board.
    const Case cases[] = {
        {"rook a1, empty board", true, A1, 0, rook_lines[A1]},
        {"rook a1, a4 and d1", true, A1, squares({A4, D1}), squares({A2, A3, A4, B1, C1, D1})},
        {"rook e4, boxed in", true, E4, squares({E3, E5, D4, F4}), squares({E3, E5, D4, F4})},
        {"rook h8, far blockers", true, H8, squares({H1, A8}), rook_lines[H8]},
        {"bishop h8, g7", false, H8, squares({G7}), squares({G7})},
        {"bishop a8, empty board", false, A8, 0, squares({B7, C6, D5, E4, F3, G2, H1})},
        {"bishop d4, c3 and f6", false, D4, squares({C3, F6, A7, H8}),
         squares({C3, E5, F6, C5, B6, A7, E3, F2, G1})},
        {"bishop h1, one-square diagonal", false, H1, squares({G2}), squares({G2})},
    };
    for (const Case& c : cases) {
        const Bitboard occupancy = c.occupancy | square_bit[c.s]; // the slider stands there too
        EXPECT_EQ(c.rook ? rotated_rook(c.s, occupancy) : rotated_bishop(c.s, occupancy),
                  c.expected)
            << c.what;
        if constexpr (!is_32bit_build) {
            EXPECT_EQ(c.rook ? magic_rook_attacks(c.s, occupancy)
                             : magic_bishop_attacks(c.s, occupancy),
                      c.expected)
                << c.what;
        }
    }
    EXPECT_EQ(popcount(rotated_rook(A1, square_bit[A1])), 14);
}

// Every subset of every relevant mask, with noise on the irrelevant squares
// (the slider's own square, edge squares, and squares of neighbouring packed
// lines that the rotated windows must ignore).
TEST(Sliders, AllImplementationsAgreeOnEveryRelevantOccupancy) {
    // A fixed seed gives the same noise in every run, so a failure can be repeated.
    std::mt19937_64 noise(20240611);
    for (Square s = 0; s < 64; ++s) {
        for (int kind = 0; kind < 2; ++kind) {
            // The mask only chooses which occupancies are tried; both the rook and the bishop
            // lookups are checked on each.
            const Bitboard mask = kind ? rook_relevant_mask(s) : bishop_relevant_mask(s);
            Bitboard subset = 0;
            do {
                expect_all_agree(s, subset);
                // The noise is kept off the mask, so the relevant squares still hold exactly this
                // subset.
                expect_all_agree(s, subset | (noise() & ~mask));
                // Steps to the next subset of the mask and returns to 0 after the full one, which
                // ends the loop. For mask 101 the order is 000, 001, 100, 101, 000.
                subset = (subset - mask) & mask;
            } while (subset != 0);
        }
    }
}

TEST(Sliders, AllImplementationsAgreeOnRandomBoards) {
    std::mt19937_64 random(7);
    for (int i = 0; i < 200000; ++i) {
        // Sparse to dense boards.
        Bitboard occupancy = random();
        // Each extra AND halves the expected number of pieces: about 32, 16, 8 and 4 on the board
        // as i % 4 goes from 0 to 3.
        for (int thin = i % 4; thin > 0; --thin)
            occupancy &= random();
        expect_all_agree(Square(random() % 64), occupancy);
    }
}

// The build's own lookups over the position: the rotated copies made from
// scratch and kept by toggle_occupied must answer the same.
class PositionSliders : public testing::Test {
  protected:
    // The position is global, so the whole record is copied and put back; TearDown also runs after
    // a failed ASSERT.
    void SetUp() override { saved_ = position(); }
    void TearDown() override { position() = saved_; }
    Position saved_;
};

TEST_F(PositionSliders, BuildLookupFollowsOccupancyChanges) {
    std::mt19937_64 random(99);
    position().occupied = random() & random();
    // Writing occupied directly leaves the rotated copies behind; they must be rebuilt before
    // toggle_occupied can keep them in step.
    rebuild_rotated_occupancy();
    for (int step = 0; step < 2000; ++step) {
        // Puts a piece on an empty square or takes one off an occupied square, so both directions
        // of the update are exercised.
        toggle_occupied(Square(random() % 64));
        const Square s = Square(random() % 64);
        ASSERT_EQ(rook_attacks(s), reference::rook(s, position().occupied)) << step;
        ASSERT_EQ(bishop_attacks(s), reference::bishop(s, position().occupied)) << step;
        ASSERT_EQ(queen_attacks(s), reference::rook(s, position().occupied) |
                                        reference::bishop(s, position().occupied));
    }
    if constexpr (is_32bit_build) {
        // The copy holds the boards as 2000 toggles left them, and the rebuild then overwrites the
        // live ones. Comparing them whole also finds a wrong bit that no lookup above happened to
        // read.
        const Position kept = position();
        rebuild_rotated_occupancy();
        EXPECT_EQ(position().occupied_files, kept.occupied_files);
        EXPECT_EQ(position().occupied_h1a8, kept.occupied_h1a8);
        EXPECT_EQ(position().occupied_a1h8, kept.occupied_a1h8);
    }
}

// Bits of the packed diagonals: h1-a8 diagonals from a1 up, by ascending file;
// a1-h8 diagonals from h1 across, by ascending rank. The long diagonals start at 28.
TEST(Sliders, RotatedSquarePlaces) {
    struct Case {
        const uint8_t* places;
        Square s;
        int bit;
    };
    // The diagonals before the long one have lengths 1 to 7, which add up to 28. The packed files
    // run from rank 8 down to rank 1, so e4 is at 32 + 4 = 36.
    const Case cases[] = {
        {rotated_h1a8_bit, A1, 0},   {rotated_h1a8_bit, A2, 1},  {rotated_h1a8_bit, B1, 2},
        {rotated_h1a8_bit, A3, 3},   {rotated_h1a8_bit, B2, 4},  {rotated_h1a8_bit, C1, 5},
        {rotated_h1a8_bit, A8, 28},  {rotated_h1a8_bit, H1, 35}, {rotated_h1a8_bit, H8, 63},
        {rotated_a1h8_bit, H1, 0},   {rotated_a1h8_bit, G1, 1},  {rotated_a1h8_bit, H2, 2},
        {rotated_a1h8_bit, F1, 3},   {rotated_a1h8_bit, G2, 4},  {rotated_a1h8_bit, H3, 5},
        {rotated_a1h8_bit, A1, 28},  {rotated_a1h8_bit, H8, 35}, {rotated_a1h8_bit, A8, 63},
        {rotated_files_bit, A1, 7},  {rotated_files_bit, A8, 0}, {rotated_files_bit, E4, 36},
        {rotated_files_bit, H1, 63},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.places[c.s], c.bit) << c.s;
    // A shift is the first bit of the square's packed line plus one, which passes over the line's
    // end square. Rank 4 starts at bit 24 and gives 25; the one-square diagonal of h8 is at bit 63
    // and gives 64.
    const struct {
        const uint8_t* shifts;
        Square s;
        int shift;
    } shifts[] = {
        {rank_shift, E4, 25}, {file_shift, E4, 33}, {h1a8_shift, A1, 1},  {h1a8_shift, E4, 29},
        {h1a8_shift, H8, 64}, {a1h8_shift, H1, 1},  {a1h8_shift, E4, 22}, {a1h8_shift, A8, 64},
    };
    for (const auto& c : shifts)
        EXPECT_EQ(c.shifts[c.s], c.shift) << c.s;
}
