/*
 * Tests the king-and-pawn-against-king win tables, one for each side to move, in four ways:
 * well-known positions, the raw bit layout, byte equality with the solver's output, and agreement
 * of the entries with those one move later. The pawn moves up the board in both tables. The
 * helpers before the last test work out moves square by square and ask kpk_wins only about the
 * position reached, so that test shows the two tables fit each other.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "eval/kpk.h"
#include "tools/kpk_retrograde.h"

namespace {

Square sq(const char* name) { return square_at(name[0] - 'a', name[1] - '1'); }

struct KnownResult {
    const char *king, *defender, *pawn;
    bool attacker_to_move, defender_to_move; // true: the pawn side wins
    const char* what;
};

// The square rows count king steps to the promotion square. From a4 the pawn needs four moves and
// the king on f5 is five steps from a8, so the pawn wins if it moves first and is caught if it
// does not. From a2 the double step makes it five moves: g4 is six steps away, f4 five.
const KnownResult KNOWN[] = {
    {"e6", "e8", "e4", true, true, "king on a key square wins whoever moves"},
    {"d6", "d8", "e5", true, true, "key square of a pawn on the 5th"},
    {"e5", "e7", "e4", false, true, "opposition: who must give way loses"},
    {"b6", "a8", "a5", false, false, "rook pawn, defender in the corner"},
    {"h1", "f5", "a4", true, false, "rule of the square, the defender one step short"},
    {"h1", "g4", "a2", true, false, "the double step leaves the square behind"},
    {"h1", "f4", "a2", false, false, "inside the square even after the double step"},
    {"e6", "e8", "e7", true, false, "stalemate when the defender must move"},
    {"a8", "c7", "a7", false, false, "the pawn side stalemated in the corner"},
    {"a1", "d4", "e4", false, false, "the undefended pawn falls"},
    {"g6", "g8", "h7", false, false, "h-pawn on the 7th, king shuffles in the corner"},
};

TEST(Kpk, KnownResultsForBothSidesToMove) {
    for (const KnownResult& k : KNOWN) {
        const Square king = sq(k.king), defender = sq(k.defender), pawn = sq(k.pawn);
        EXPECT_EQ(kpk_wins(kpk_attacker_to_move, king, defender, pawn), k.attacker_to_move)
            << k.what;
        EXPECT_EQ(kpk_wins(kpk_defender_to_move, king, defender, pawn), k.defender_to_move)
            << k.what;
        // The same facts with the board's files reversed.
        EXPECT_EQ(kpk_wins(kpk_attacker_to_move, king ^ 7, defender ^ 7, pawn ^ 7),
                  k.attacker_to_move)
            << k.what << " (mirrored)";
    }
}

// 384 is 64 defender squares times 6 pawn ranks, and the last term is the pawn's rank index less
// one. The first byte read here is 384 * 44 + 6 * 60 + 2 = 17258.
TEST(Kpk, ByteAndBitLayout) {
    // Key square e6 for e4 (rank index 3) with the defender on e8: byte
    // 384 * e6 + 6 * e8 + 2, bit 4 (the e-file).
    EXPECT_TRUE((kpk_attacker_to_move[384 * E6 + 6 * E8 + 2] >> 4) & 1);
    EXPECT_FALSE((kpk_attacker_to_move[384 * E5 + 6 * E7 + 2] >> 4) & 1);
    EXPECT_TRUE((kpk_defender_to_move[384 * E5 + 6 * E7 + 2] >> 4) & 1);
    // A pawn on the first or last rank is outside the table: no win, no read past it.
    EXPECT_FALSE(kpk_wins(kpk_attacker_to_move, H8, A8, H1));
    // Rank index 7 would give offset 6, which is already the first byte of the next defender
    // square.
    EXPECT_FALSE(kpk_wins(kpk_attacker_to_move, H8, A8, A8));
}

TEST(Kpk, ShippedTablesAreTheSolversResult) {
    static kpk::Solver solver;
    solver.solve();
    // One buffer serves both tables, so each comparison has to come before the next write_table.
    static uint8_t table[KPK_TABLE_SIZE];
    solver.write_table(solver.attacker_to_move, table);
    EXPECT_EQ(0, std::memcmp(table, kpk_attacker_to_move, sizeof table));
    solver.write_table(solver.defender_to_move, table);
    EXPECT_EQ(0, std::memcmp(table, kpk_defender_to_move, sizeof table));
}

// One move of look-ahead against the shipped tables, worked out square by
// square with no sets: every entry must agree with its successors.
bool adjacent(Square a, Square b) {
    // Works on files and ranks, since by number h1 and a2 would pass as neighbours.
    const int df = file_of(a) - file_of(b), dr = rank_of(a) - rank_of(b);
    return a != b && df >= -1 && df <= 1 && dr >= -1 && dr <= 1;
}
bool pawn_hits(Square pawn, Square s) {
    return rank_of(s) == rank_of(pawn) + 1 &&
           (file_of(s) == file_of(pawn) - 1 || file_of(s) == file_of(pawn) + 1);
}
bool legal(Square king, Square defender, Square pawn) {
    return king != pawn && defender != pawn && king != defender && !adjacent(king, defender);
}
bool on_board(Square s) { return s >= 0 && s < 64; }
// The target may lie below 0 or above 63, so the board test comes before its file and rank are
// used.
bool step(Square from, Square to) { return on_board(to) && adjacent(from, to); }

// A queen or rook on q, defender to move: it must survive and not stalemate.
bool new_piece_wins(Square king, Square defender, Square q, bool queen) {
    // An unprotected piece next to the defender is taken at once, which draws.
    if (adjacent(defender, q) && !adjacent(king, q)) return false;
    auto attacked = [&](Square s) {
        if (s == q) return false;
        const int df = file_of(s) - file_of(q), dr = rank_of(s) - rank_of(q);
        const bool line = df == 0 || dr == 0;
        const bool diagonal = df == dr || df == -dr;
        if (!(line || (queen && diagonal))) return false;
        const int sf = (df > 0) - (df < 0), sr = (dr > 0) - (dr < 0);
        // Walks from q towards s; only the pawn side's king in between breaks the attack. The
        // defender is not a blocker, so stepping straight back along the line does not count as an
        // escape.
        for (Square t = q + sf + 8 * sr; t != s; t += sf + 8 * sr)
            if (t == king) return false;
        return true;
    };
    for (int d : {-9, -8, -7, -1, 1, 7, 8, 9}) {
        const Square to = defender + d;
        if (step(defender, to) && to != q && !adjacent(king, to) && !attacked(to)) return true;
    }
    return attacked(defender); // no move: mate wins, stalemate draws
}

bool attacker_wins(Square king, Square defender, Square pawn) {
    for (int d : {-9, -8, -7, -1, 1, 7, 8, 9}) {
        const Square to = king + d;
        if (step(king, to) && to != pawn && !adjacent(to, defender) &&
            kpk_wins(kpk_defender_to_move, to, defender, pawn))
            return true;
    }
    const Square one = pawn + 8;
    // A blocked first square rules out the double step as well.
    if (one == king || one == defender) return false;
    // The rook is tried too, because a queen may stalemate the defender where a rook does not.
    if (rank_of(one) == 7)
        return new_piece_wins(king, defender, one, true) ||
               new_piece_wins(king, defender, one, false);
    if (kpk_wins(kpk_defender_to_move, king, defender, one)) return true;
    const Square two = one + 8;
    return rank_of(pawn) == 1 && two != king && two != defender &&
           kpk_wins(kpk_defender_to_move, king, defender, two);
}

bool defender_holds(Square king, Square defender, Square pawn) {
    bool moved = false;
    for (int d : {-9, -8, -7, -1, 1, 7, 8, 9}) {
        const Square to = defender + d;
        if (!step(defender, to) || adjacent(king, to) || pawn_hits(pawn, to)) continue;
        moved = true;
        // Reaching the pawn's square means taking it: squares beside the king were skipped above,
        // so the pawn is unprotected.
        if (to == pawn || !kpk_wins(kpk_attacker_to_move, king, to, pawn)) return true;
    }
    // With king e6, defender e8 and pawn e7 there is no move, and the pawn hits only d8 and f8, so
    // this is stalemate and the defender holds.
    return !moved && !pawn_hits(pawn, defender); // stalemate holds, mate does not
}

TEST(Kpk, EveryEntryAgreesWithItsSuccessors) {
    int checked = 0;
    for (Square pawn = A2; pawn <= H7; ++pawn)
        for (Square king = 0; king < 64; ++king)
            for (Square defender = 0; defender < 64; ++defender) {
                const bool atm = kpk_wins(kpk_attacker_to_move, king, defender, pawn);
                const bool dtm = kpk_wins(kpk_defender_to_move, king, defender, pawn);
                if (!legal(king, defender, pawn)) {
                    // Impossible placements must read as no win in both tables.
                    ASSERT_FALSE(atm || dtm) << king << " " << defender << " " << pawn;
                    continue;
                }
                ++checked;
                ASSERT_EQ(dtm, !defender_holds(king, defender, pawn))
                    << king << " " << defender << " " << pawn;
                if (pawn_hits(pawn, defender)) {
                    ASSERT_FALSE(atm); // the defender cannot be in check on our move
                    continue;
                }
                ASSERT_EQ(atm, attacker_wins(king, defender, pawn))
                    << king << " " << defender << " " << pawn;
            }
    EXPECT_GT(checked, 0);
}

} // namespace
