/*
 * Checks the material table: how its entries are numbered, what value, scale and flags they hold,
 * and how a lookup picks between the table and a count of the board. Most tests name material by
 * letters, which become piece counts, then an index, then a table entry. The index formula is
 * written out here by hand and held against make's increments and decode_material_index, so a
 * change of layout on one side shows up. The MaterialLookup tests work on the global position
 * instead, where placed pieces build up the signature that material_lookup reads.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>

#include "board/bitops.h"
#include "board/position.h"
#include "eval/material.h"
#include "eval/material_counts.h"

namespace {

// One side's pieces from letters: Q queen, R rook, L light bishop, D dark
// bishop, N knight, P pawn ("RNPP" = rook, knight, two pawns).
SideMaterial side(const std::string& pieces) {
    // Counts start at zero, so an empty string means a bare king; kings have no letter.
    SideMaterial s{};
    for (char c : pieces) {
        switch (c) {
        case 'Q':
            ++s.queens;
            break;
        case 'R':
            ++s.rooks;
            break;
        case 'L':
            ++s.light_bishops;
            break;
        case 'D':
            ++s.dark_bishops;
            break;
        case 'N':
            ++s.knights;
            break;
        case 'P':
            ++s.pawns;
            break;
        default:
            // ADD_FAILURE marks the test as failed but lets the loop go on, so a mistyped case
            // cannot pass as a smaller army.
            ADD_FAILURE() << "unknown piece letter " << c;
        }
    }
    return s;
}

// A number with mixed digits: each weight is the previous weight times the number of values the
// previous digit can take. Queens take 0 to 1, rooks 0 to 2, each bishop colour 0 to 1, knights 0
// to 2 and pawns 0 to 8. A larger count carries into the next digit: two white queens give 2, the
// same index as one black queen. Callers must therefore stay within those limits.
uint32_t index_of(const SideMaterial& w, const SideMaterial& b) {
    return w.queens + 2 * b.queens + 4 * w.rooks + 12 * b.rooks + 36 * w.light_bishops +
           72 * w.dark_bishops + 144 * b.light_bishops + 288 * b.dark_bishops + 576 * w.knights +
           1728 * b.knights + 5184 * w.pawns + 46656 * b.pawns;
}

uint32_t index_of(const std::string& white, const std::string& black) {
    return index_of(side(white), side(black));
}

// The index goes straight into the table, so both strings have to keep within the digit limits of
// index_of.
const MaterialEntry& entry(const std::string& white, const std::string& black) {
    return material_table[index_of(white, black)];
}

// Flags with the colours exchanged.
uint8_t swap_colours(uint8_t flags) {
    // The ending kind and the bishop-and-knight flag say nothing about which side holds what, so
    // they carry over unchanged; the other four flags change places in pairs.
    uint8_t swapped = flags & (MAT_ENDING_MASK | MAT_KBNK);
    if (flags & MAT_WHITE_HAS_PIECES) swapped |= MAT_BLACK_HAS_PIECES;
    if (flags & MAT_BLACK_HAS_PIECES) swapped |= MAT_WHITE_HAS_PIECES;
    if (flags & MAT_WHITE_LONE_MINOR) swapped |= MAT_BLACK_LONE_MINOR;
    if (flags & MAT_BLACK_LONE_MINOR) swapped |= MAT_WHITE_LONE_MINOR;
    return swapped;
}

// The highest value of every index digit for one side, which makes FULL against FULL the last
// index.
const std::string FULL = "QRRLDNNPPPPPPPP";

} // namespace

TEST(MaterialTable, IndexDigitsMatchTheIncrementsOfMake) {
    // The weights of the index digits are the increments of make, shifted down.
    EXPECT_EQ(index_of("Q", ""), material_increment[W_QUEEN] >> 8);
    EXPECT_EQ(index_of("", "N"), material_increment[B_KNIGHT] >> 8);
    EXPECT_EQ(index_of("", "P"), material_increment[B_PAWN] >> 8);
    // Every digit at its maximum: 46655 from all digits below Black's pawns, plus 8 * 46656 =
    // 373248 for those pawns.
    EXPECT_EQ(index_of(FULL, FULL), 419903u);
    const MaterialCounts full = decode_material_index(419903);
    EXPECT_EQ(material_phase(full), 32);
    // Index 1 is a lone white queen, so this is the phase weight of one queen.
    EXPECT_EQ(material_phase(decode_material_index(1)), 6);
    EXPECT_EQ(full.black.pawns, 8);
    EXPECT_EQ(full.white.dark_bishops, 1);
}

TEST(MaterialTable, WorkedExamples) {
    struct Case {
        const char* white;
        const char* black;
        // The expected value depends on the build, so there is a column for each; scale and flags
        // must be the same in both.
        int value64, value32, scale;
        uint8_t flags;
    };
    const Case cases[] = {
        // Full board: balanced, both sides may null-move.
        {"QRRLDNNPPPPPPPP", "QRRLDNNPPPPPPPP", 0, 0, 128, 0x03},
        // A pawn up: 74 for the pawn, -10 as White's rooks have three pawns over five.
        {"QRRLDNNPPPPPPPP", "QRRLDNNPPPPPPP", 64, 70, 128, 0x03},
        {"Q", "", 1077, 1056, 128, MAT_WHITE_HAS_PIECES},
        {"P", "", 116, 125, 184, ENDING_ONE_PAWN},
        // Knight against rook: the rook side is ahead but rarely wins.
        {"N", "R", -26, -52, 128, MAT_BLACK_HAS_PIECES | MAT_WHITE_LONE_MINOR},
        {"", "", 0, 0, 192, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.white) + " v " + c.black);
        const MaterialEntry& e = entry(c.white, c.black);
        EXPECT_EQ(e.value, is_32bit_build ? c.value32 : c.value64);
        EXPECT_EQ(e.scale, c.scale);
        EXPECT_EQ(e.flags, c.flags);
    }
}

// Walks the whole table. Index 1 (white queen) pairs with index 2 (black queen), and their values
// must cancel. Where both sides hold the same material, as at index 3, the entry is its own
// partner, so its value has to be 0. ASSERT stops at the first bad index instead of reporting
// hundreds of thousands.
TEST(MaterialTable, ColourSwapNegatesValueAndMirrorsFlags) {
    for (uint32_t i = 0; i < uint32_t(MATERIAL_TABLE_SIZE); ++i) {
        const MaterialCounts c = decode_material_index(i);
        // The round trip ties decode_material_index to the hand-written weights; without it the
        // swapped index below could point at unrelated material.
        ASSERT_EQ(index_of(c.white, c.black), i);
        const MaterialEntry& e = material_table[i];
        const MaterialEntry& swapped = material_table[index_of(c.black, c.white)];
        ASSERT_EQ(swapped.value, -e.value) << "index " << i;
        ASSERT_EQ(swapped.scale, e.scale) << "index " << i;
        ASSERT_EQ(swapped.flags, swap_colours(e.flags)) << "index " << i;
    }
}

TEST(MaterialTable, TableHoldsTheComputedEntries) {
    // Empty board, lone white queen, lone white pawn, a mixed case and the full board. 123456
    // splits into light bishop, knight and five pawns for White (26532) and rook, light bishop,
    // two knights and two pawns for Black (96924).
    for (uint32_t i : {0u, 1u, 5184u, 123456u, 419903u}) {
        const MaterialEntry e = compute_material_entry(i);
        EXPECT_EQ(material_table[i].value, e.value);
        EXPECT_EQ(material_table[i].scale, e.scale);
        EXPECT_EQ(material_table[i].flags, e.flags);
    }
}

// Many rows differ from a neighbour by one piece to pin down where a flag ends. LN against nothing
// sets MAT_KBNK, but a pawn on either side or a knight for the defender removes it. One pawn in
// total is ENDING_ONE_PAWN, while one each is no special kind.
TEST(MaterialFlags, EndingKindsAndSpecialEndings) {
    struct Case {
        const char* white;
        const char* black;
        uint8_t flags;
    };
    const Case cases[] = {
        {"QPP", "QP", 0x03 | ENDING_QUEENS},
        {"RPPPPP", "RPPPP", 0x03 | ENDING_ROOKS},
        {"LPPPPP", "LPPPPP",
         0x03 | ENDING_SAME_BISHOPS | MAT_WHITE_LONE_MINOR | MAT_BLACK_LONE_MINOR},
        {"DP", "L", ENDING_OPPOSITE_BISHOPS | MAT_WHITE_LONE_MINOR | MAT_BLACK_LONE_MINOR},
        {"N", "NP", ENDING_KNIGHTS | MAT_WHITE_LONE_MINOR | MAT_BLACK_LONE_MINOR},
        {"NPPPPP", "D", 0x03 | ENDING_BISHOP_KNIGHT | MAT_WHITE_LONE_MINOR | MAT_BLACK_LONE_MINOR},
        {"", "P", ENDING_ONE_PAWN},
        {"P", "P", 0},
        {"QR", "Q", 0x03},
        // Bishop and knight against the bare king: mate can be forced.
        {"LN", "", MAT_WHITE_HAS_PIECES | MAT_KBNK},
        {"", "DN", MAT_BLACK_HAS_PIECES | MAT_KBNK},
        {"LNP", "", MAT_WHITE_HAS_PIECES},
        {"LN", "P", MAT_WHITE_HAS_PIECES},
        {"LN", "N", MAT_WHITE_HAS_PIECES | MAT_BLACK_LONE_MINOR},
        {"LD", "", MAT_WHITE_HAS_PIECES},
        // A lone minor with at most four pawns on each side may not null-move.
        {"NPPPP", "PPPP", MAT_WHITE_LONE_MINOR},
        {"NPPPPP", "PPPP", MAT_WHITE_HAS_PIECES | MAT_WHITE_LONE_MINOR},
        {"NPPPP", "PPPPP", MAT_WHITE_HAS_PIECES | MAT_WHITE_LONE_MINOR},
        {"PPPP", "DPPPP", MAT_BLACK_LONE_MINOR},
        {"PPPPP", "DPPPP", MAT_BLACK_HAS_PIECES | MAT_BLACK_LONE_MINOR},
        {"RPPPP", "N", 0x02 | MAT_BLACK_LONE_MINOR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.white) + " v " + c.black);
        EXPECT_EQ(entry(c.white, c.black).flags, c.flags);
    }
}

// Compare rows that differ in one detail: LPPP against DPP, with bishops on opposite colours,
// drops to 60, while DPPP against DPP keeps 126. Likewise RLPP scores 114 against RD but 128
// against RL.
TEST(MaterialScale, EndingsThatTendToDraw) {
    struct Case {
        const char* white;
        const char* black;
        int scale;
    };
    const Case cases[] = {
        {"NPPP", "N", 131},  {"QPP", "QPPPP", 116}, {"RPPPPP", "RPPP", 106}, {"RLPP", "RD", 114},
        {"RLPP", "RL", 128}, {"PPPPP", "PPP", 152}, {"LPPP", "DPP", 60},     {"DPPP", "DPP", 126},
        {"LN", "L", 128},    {"PPPPPPPP", "", 128}, {"RNPP", "RNPPP", 128},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.white) + " v " + c.black);
        EXPECT_EQ(entry(c.white, c.black).scale, c.scale);
    }
}

// The arguments are ordered, stronger side first, and the counts go in directly without the table.
// Bishop colour matters: RL gets 7 against DN but only 2 against LN. The builds differ in three
// rows: NN against PPP, R against N and R against NPP.
TEST(EndgameFactor, KnownBalances) {
    struct Case {
        const char* strong;
        const char* weak;
        int factor64, factor32;
    };
    const Case cases[] = {
        {"PP", "QRR", 10, 10},
        {"", "", 10, 10},
        {"N", "", 0, 0},
        {"NN", "", 0, 0},
        {"NN", "PPP", 1, 3},
        {"LD", "N", 8, 8},
        {"R", "N", 1, 2},
        {"R", "NPP", 1, 2},
        {"R", "L", 1, 1},
        {"R", "", 10, 10},
        {"RL", "DN", 7, 7},
        {"RL", "LN", 2, 2},
        {"RL", "NN", 6, 6},
        {"LDN", "R", 7, 7},
        {"LDN", "NN", 4, 4},
        {"Q", "LN", 8, 8},
        {"Q", "NN", 2, 2},
        {"Q", "R", 7, 7},
        {"RR", "R", 10, 10},
        {"RR", "LN", 7, 7},
        {"QN", "RR", 3, 3},
        {"QD", "RR", 7, 7},
        {"RRN", "Q", 7, 7},
        {"RRL", "Q", 8, 8},
        {"RLDN", "QN", 2, 2},
        {"RLDNN", "QN", 9, 9},
        {"RLDNN", "QR", 4, 4},
        {"QR", "Q", 10, 10},
        {"QR", "RNN", 6, 6},
        // Seven units or more: the difference in weight decides.
        {"QRN", "QRL", 1, 1},
        {"QRN", "QLD", 2, 2},
        {"QRN", "QR", 4, 4},
        {"QRN", "RRL", 7, 7},
        {"QRRLDNN", "QRRLD", 9, 9},
        // One pawn for the stronger side.
        {"P", "N", 10, 10},
        {"NP", "D", 3, 3},
        {"RP", "L", 7, 7},
        {"NNP", "NP", 5, 5},
        {"NNP", "N", 3, 3},
        {"RP", "R", 8, 8},
        {"QP", "R", 10, 10},
        {"LNP", "NN", 4, 4},
        {"QP", "Q", 7, 7},
        {"RRP", "RLN", 3, 3},
        {"RRP", "Q", 7, 7},
        {"RRP", "RR", 5, 5},
        {"QP", "RR", 5, 5},
        {"QRP", "Q", 10, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.strong) + " v " + c.weak);
        EXPECT_EQ(endgame_factor(side(c.strong), side(c.weak)),
                  is_32bit_build ? c.factor32 : c.factor64);
    }
}

namespace {

// Places pieces on an otherwise empty board and sums their material
// signature as make would; bit 31 is for the caller to set.
class MaterialLookup : public testing::Test {
  protected:
    // The position is global, so it is cleared before each test and again afterwards, to leave no
    // pieces behind for other tests in the same program.
    void SetUp() override { clear(); }
    void TearDown() override { clear(); }

    static void clear() {
        // This also wipes the ply_state pointer, so it has to be set again below before current()
        // is used. Two records are enough, as capture_on goes one ply deep.
        std::memset(&position(), 0, sizeof position());
        std::memset(ply_stack(), 0, sizeof(PlyState) * 2);
        position().ply_state = ply_stack();
    }

    static void put(PieceCode p, Square s) {
        position().piece_on[s] = p;
        position().bitboards[p] |= bit(s);
        // Masking with BLACK_BIT leaves the index of the side's combined bitboard, which must
        // agree with the piece's own board and with occupied.
        position().bitboards[p & BLACK_BIT] |= bit(s);
        position().occupied |= bit(s);
        current().material_index += material_increment[p];
    }

    static void place(std::initializer_list<std::pair<PieceCode, Square>> pieces) {
        for (auto [p, s] : pieces)
            put(p, s);
    }

    // A capture in a new ply record, as make leaves it.
    static void capture_on(Square s) {
        // The record is copied before the pointer moves, so the subtraction below changes only the
        // new one and the old signature survives. Only the captured piece is removed; no capturer
        // moves. Since it copies record 0 to record 1, it serves for one capture per test.
        ply_stack()[1] = ply_stack()[0];
        position().ply_state = &ply_stack()[1];
        const PieceCode p = position().piece_on[s];
        position().piece_on[s] = EMPTY;
        position().bitboards[p] &= ~bit(s);
        position().bitboards[p & BLACK_BIT] &= ~bit(s);
        position().occupied &= ~bit(s);
        current().material_index -= material_increment[p];
    }
};

} // namespace

TEST_F(MaterialLookup, InsideTheTableReadsTheEntryAndWritesFlags) {
    place({{W_KING, E1}, {B_KING, E8}, {W_PAWN, E2}});
    // Filled with ones beforehand, so the check below fails if the lookup merely adds its flags
    // instead of overwriting the field.
    current().material_flags = 0xff;
    const MaterialEntry m = material_lookup();
    EXPECT_EQ(m.value, is_32bit_build ? 125 : 116);
    EXPECT_EQ(m.scale, 184);
    EXPECT_EQ(m.flags, ENDING_ONE_PAWN);
    EXPECT_EQ(current().material_flags, ENDING_ONE_PAWN);
}

TEST_F(MaterialLookup, TwoWhiteQueensFallBackUntilOneIsCaptured) {
    place({{W_KING, G1},
           {W_QUEEN, D1},
           {W_QUEEN, D8},
           {W_LIGHT_BISHOP, F1},
           {W_DARK_BISHOP, C1},
           {B_KING, G8},
           {B_ROOK, A8},
           {B_KNIGHT, B8},
           {B_PAWN, A7},
           {B_PAWN, B7},
           {B_PAWN, C7}});
    // Without this bit the signature would look valid: the second queen carries into the digit for
    // Black's queen, and the sum 141818 is still inside the table but names other material.
    current().material_index |= MATERIAL_OUTSIDE_TABLE;
    current().material_flags = 0;

    const MaterialEntry fallback = material_lookup();
    // Two queens, two bishops and the pair against rook, knight and three pawns.
    EXPECT_EQ(fallback.value, is_32bit_build ? 2650 - 1125 : 2595 - 1100);
    EXPECT_EQ(fallback.scale, 128);
    EXPECT_EQ(fallback.flags, 0x03);
    EXPECT_EQ(current().material_flags, 0x03);
    EXPECT_TRUE(current().material_index & MATERIAL_OUTSIDE_TABLE);

    capture_on(D8);
    const MaterialEntry back = material_lookup();
    EXPECT_FALSE(current().material_index & MATERIAL_OUTSIDE_TABLE);
    // With one queen left the digits fit again: 1 + 36 + 72 for White and 12 + 1728 + 3 * 46656
    // for Black make 141817. The lookup itself has to clear the outside bit.
    const uint32_t index = index_of("QLD", "RNPPP");
    EXPECT_EQ(current().material_index >> 8, index);
    EXPECT_EQ(back.value, material_table[index].value);
    EXPECT_EQ(back.scale, material_table[index].scale);
    EXPECT_EQ(back.flags, material_table[index].flags);
    // The record below, which unmake returns to, still says "outside".
    EXPECT_TRUE(ply_stack()[0].material_index & MATERIAL_OUTSIDE_TABLE);
}

TEST_F(MaterialLookup, FallbackCountsEveryPieceKind) {
    // Black has promoted to a third knight; White keeps pawns only.
    place({{W_KING, E1},
           {W_PAWN, A2},
           {W_PAWN, B2},
           {B_KING, E8},
           {B_KNIGHT, B8},
           {B_KNIGHT, G8},
           {B_KNIGHT, D4},
           {B_DARK_BISHOP, F8},
           {B_LIGHT_BISHOP, C8},
           {B_QUEEN, D8}});
    // Three black knights add 3 * 1728 = 5184, exactly the weight of a white pawn, so the digits
    // alone would read as three white pawns and no knights.
    current().material_index |= MATERIAL_OUTSIDE_TABLE;
    const MaterialEntry m = material_lookup();
    // Three knights, two bishops, the bishop pair and the queen come to 2650 or 2545, against 200
    // for White's two pawns.
    const int black = is_32bit_build ? 3 * 325 + 650 + 50 + 975 : 3 * 300 + 650 + 45 + 950;
    EXPECT_EQ(m.value, 200 - black);
    EXPECT_EQ(m.scale, 128);
    EXPECT_EQ(m.flags, MAT_BLACK_HAS_PIECES);
    EXPECT_TRUE(current().material_index & MATERIAL_OUTSIDE_TABLE);
}

TEST_F(MaterialLookup, SignatureBeyondTheTableNeverReadsPastIt) {
    place({{W_KING, E1}, {B_KING, E8}, {W_ROOK, A1}});
    // One past the last entry, with the outside bit clear, so only a range check can catch it. The
    // expected 500 is the rook on a1, which shows that the board was counted and not the
    // signature.
    current().material_index = (uint32_t(MATERIAL_TABLE_SIZE) << 8) | 3;
    const MaterialEntry m = material_lookup();
    EXPECT_EQ(m.value, 500);
    EXPECT_EQ(m.flags, MAT_WHITE_HAS_PIECES);
}
