#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "eval/evaluate.h"
#include "eval/king_terms.h"
#include "eval/pawns.h"
#include "eval/piece_terms.h"
#include "eval_fixture.h"

using namespace eval_fixture;

namespace {

// The valid pawn entry of the current position.
const PawnEntry& pawn_entry() {
    PawnEntry& entry = pawn_hash_entry();
    if (entry.key != current().pawn_key) evaluate_pawns(entry);
    return entry;
}

PackedScore piece_pass(const std::string& fen, PieceCounters& counters) {
    set_position(fen);
    const PawnEntry& entry = pawn_entry();
    return evaluate_pieces(entry, 0, counters);
}

struct Pair {
    int opening, ending;
    bool operator==(const Pair&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Pair& p) {
    return os << "(" << p.opening << ", " << p.ending << ")";
}
Pair halves(PackedScore s) { return {opening_of(s), ending_of(s)}; }

int white_shelter() { return pawn_entry().shelter[White] / 65536; }
int black_shelter() { return pawn_entry().shelter[Black] / 65536; }

} // namespace

TEST(PiecePass, LoneRookAddsKingZoneMobilityAndOpenFile) {
    // Rook a1: 11 squares (2, 3) each, the own king zone (3, 1), the open
    // file (23, 16). The White king's danger is only its shelter, scaled by
    // White's one rook over 8 since Black has no queen; Black's king has no
    // danger at all because Black has no knight, bishop or rook.
    PieceCounters counters;
    const PackedScore score = piece_pass("4k3/8/8/8/8/8/8/R3K3 w - - 0 1", counters);
    EXPECT_EQ(halves(score), (Pair{48 - white_shelter() / 8, 50}));
    EXPECT_EQ(counters.attackers[White], 0);
}

TEST(PiecePass, KnightOutpostNextToTheKingZone) {
    // Knight e5 behind pawn d4 with nothing to chase it: the outpost on the
    // 5th rank reaching the king zone (11, 13) plus the central file (3, 3);
    // four safe squares ahead (6, 8) each; the free passed pawn d4 (1, 2).
    PieceCounters counters;
    const PackedScore score = piece_pass("6k1/8/8/4N3/3P4/8/8/6K1 w - - 0 1", counters);
    EXPECT_EQ(halves(score), (Pair{39 - white_shelter() / 8, 50}));
    EXPECT_EQ(counters.attackers[White], 1);
    EXPECT_EQ(counters.attack_weight[White], 15);
}

TEST(PiecePass, RookPinningAKnightToItsKing) {
    // Rook a1 behind the knight d1 on the king's rank: blocker (2, 5), the
    // own king zone a7 (3, 1), ten squares (2, 3) each, the unguarded knight
    // (4, 5), the open file (23, 16). The pinned knight scores nothing: no
    // square above the first rank for Black, no king zone. Each king's danger
    // is its shelter scaled by one piece over 8.
    PieceCounters counters;
    const PackedScore score = piece_pass("K7/8/8/8/8/8/8/R2n3k w - - 0 1", counters);
    EXPECT_EQ(halves(score), (Pair{52 + black_shelter() / 8 - white_shelter() / 8, 57}));
    EXPECT_EQ(current().discoverers[White], bit(D1));
    EXPECT_EQ(pinner_square()[White][D1], A1);
}

TEST(PiecePass, MirroredPositionScoresTheNegation) {
    for (const char* fen : {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "6k1/8/8/4N3/3P4/8/8/6K1 w - - 0 1",
                            "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 8"}) {
        SCOPED_TRACE(fen);
        PieceCounters counters, mirrored;
        const PackedScore score = piece_pass(fen, counters);
        EXPECT_EQ(piece_pass(mirror_fen(fen), mirrored), -score);
        EXPECT_EQ(counters.attackers[White], mirrored.attackers[Black]);
        EXPECT_EQ(counters.attack_weight[Black], mirrored.attack_weight[White]);
        EXPECT_EQ(counters.threats[White], mirrored.threats[Black]);
    }
}

TEST(PiecePass, QueenCheckingAlongADiagonalMarksNoBlocker) {
    std::memset(pinner_square()[White], 77, sizeof pinner_square()[White]);
    PieceCounters counters;
    piece_pass("7k/8/8/8/8/8/8/Q3K3 w - - 0 1", counters);
    EXPECT_EQ(current().king_checkers[Black], bit(A1));
    EXPECT_EQ(current().discoverers[White], 0u);
    for (Square s : {B2, C3, D4, E5, F6, G7})
        EXPECT_EQ(pinner_square()[White][s], 77) << s;
}

TEST(PiecePass, SingleBlockersBecomeDiscoverersWithTheirPinner) {
    struct Case {
        const char* fen;
        Bitboard white_discoverers;
        Square blocker, slider;
    };
    const Case cases[] = {
        {"K7/8/8/8/8/8/8/R2N3k w - - 0 1", bit(D1), D1, A1},   // own knight: discovered check
        {"K7/8/5k2/8/3n4/8/1B6/8 w - - 0 1", bit(D4), D4, B2}, // pinned Black knight
        {"K7/8/8/8/8/8/8/Q1N1n2k w - - 0 1", 0, 0, 0},         // two pieces in between
        {"K7/8/8/8/8/5k2/8/1Q1n4 b - - 0 1", 0, 0, 0},         // not on one line
        {"K6k/8/8/8/3P4/8/8/Q7 b - - 0 1", bit(D4), D4, A1},   // queen behind own pawn
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        PieceCounters counters;
        piece_pass(c.fen, counters);
        EXPECT_EQ(current().discoverers[White], c.white_discoverers);
        if (c.white_discoverers) {
            EXPECT_EQ(pinner_square()[White][c.blocker], c.slider);
        }
    }
}

TEST(PieceTerms, RookFile) {
    struct Case {
        const char* fen;
        Square rook;
        Pair expected;
    };
    const Case cases[] = {
        {"7k/8/8/8/8/8/8/R5K1 w - - 0 1", A1, {23, 16}},      // open file
        {"k7/8/8/8/8/8/8/R5K1 w - - 0 1", A1, {38, 16}},      // and the king on it
        {"k7/8/8/8/8/P7/8/R5K1 w - - 0 1", A1, {0, 0}},       // own pawn ahead
        {"7k/8/p7/8/8/8/8/R5K1 w - - 0 1", A1, {8, 11}},      // half open, pawn a target
        {"7k/1p6/p7/8/8/8/8/R5K1 w - - 0 1", A1, {3, 6}},     // the pawn is backed
        {"7k/8/1p6/n7/8/8/1P6/R5K1 w - - 0 1", A1, {18, 11}}, // guarded knight, can be chased
        {"7k/8/1p6/n7/8/8/8/R5K1 w - - 0 1", A1, {13, 6}},    // guarded knight for good
        {"7k/8/8/n7/8/8/8/R5K1 w - - 0 1", A1, {23, 16}},     // unguarded knight: still open
        {"7k/8/1p6/b7/1P6/8/8/R5K1 w - - 0 1", A1, {18, 11}}, // guarded bishop, pawn b4 below
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        set_position(c.fen);
        EXPECT_EQ(halves(rook_file_term<White>(c.rook)), c.expected);
        // The Black rook of the mirrored twin scores the same for Black.
        set_position(mirror_fen(c.fen));
        EXPECT_EQ(halves(rook_file_term<Black>(c.rook ^ 56)), c.expected);
    }
}

TEST(PieceTerms, TrappedBishop) {
    struct Case {
        const char* fen;
        Square bishop;
        Pair expected;
    };
    const Case cases[] = {
        {"4k3/B7/1p6/8/8/8/8/4K3 w - - 0 1", A7, {-40, -40}},
        {"4k3/B1p5/1p6/8/8/8/8/4K3 w - - 0 1", A7, {-80, -80}},
        {"4k3/B1p5/8/8/8/8/8/4K3 w - - 0 1", A7, {0, 0}},     // only the second square
        {"4k3/8/8/8/8/6p1/7B/4K3 w - - 0 1", H2, {-40, -40}}, // a White bishop deep at home
        {"4k3/8/8/8/3B4/2p5/8/4K3 w - - 0 1", D4, {0, 0}},    // no entry for d4
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        set_position(c.fen);
        EXPECT_EQ(halves(trapped_bishop_term<White>(c.bishop)), c.expected);
        set_position(mirror_fen(c.fen));
        EXPECT_EQ(halves(trapped_bishop_term<Black>(c.bishop ^ 56)), c.expected);
    }
}

TEST(PieceTerms, TwoThreatsOrMoreAddOneBonus) {
    const struct {
        int white, black;
        Pair expected;
    } cases[] = {{0, 0, {0, 0}},   {1, 1, {0, 0}},     {2, 0, {15, 25}}, {3, 0, {15, 25}},
                 {7, 1, {15, 25}}, {0, 2, {-15, -25}}, {2, 2, {0, 0}},   {1, 4, {-15, -25}}};
    for (const auto& c : cases)
        EXPECT_EQ(halves(threat_term(c.white, c.black)), c.expected) << c.white << " " << c.black;
}

TEST(PieceTerms, ThreatsAreCountedPerPiece) {
    // Knight e5 hits the rook d7 and the queen f7 (one threat), bishop b5 hits
    // the rook d7 too (a second); the pawn a6 attacks the bishop (one for Black).
    PieceCounters counters;
    piece_pass("4r1k1/3r1q2/p7/1B2N3/8/8/8/6K1 w - - 0 1", counters);
    EXPECT_EQ(counters.threats[White], 2);
    EXPECT_EQ(counters.threats[Black], 1);
}

TEST(PieceTerms, KingDanger) {
    const struct {
        int attackers, weight, shelter;
        bool queen;
        int pieces, expected;
    } cases[] = {
        {1, 40, 0, true, 0, 5},    // one queen on the zone
        {1, 40, 17, true, 0, 22},  // plus the shelter penalty
        {2, 65, 10, true, 5, 42},  // 65 * 4 / 8 + 10
        {2, 65, 10, false, 3, 15}, // no queen: 3 * 42 / 8
        {2, 65, 10, false, 0, 0},  // no queen and no defending pieces
        {8, 100, 0, true, 0, 625}, // the scale stops at 50
        {12, 100, 0, true, 0, 625}, {0, 0, 30, true, 0, 30},
    };
    for (const auto& c : cases)
        EXPECT_EQ(king_danger(c.attackers, c.weight, c.shelter, c.queen, c.pieces), c.expected)
            << c.attackers << " " << c.weight << " " << c.shelter;
}

TEST(PieceTerms, OneQueenOnTheKingZone) {
    PieceCounters counters;
    piece_pass("4k3/8/8/8/8/8/8/3QK3 w - - 0 1", counters);
    EXPECT_EQ(counters.attackers[White], 1);
    EXPECT_EQ(counters.attack_weight[White], 40);
    EXPECT_EQ(king_danger(1, 40, 0, true, 0), 5);
}
