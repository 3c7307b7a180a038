/*
 * Checks the pawn evaluation against hand-worked positions: structure scores, passed pawns, file
 * counts, draw weights, pawns by square colour, king shelter and king distance. Most tests set a
 * position and fill a fresh entry directly from it, while the hash tests go through the table
 * lookup. Colour-mirrored twins then check that both sides are treated alike. The position and its
 * pawn key are shared state, so a position must be set up before anything is evaluated or probed.
 */
#include <gtest/gtest.h>

#include <string>

#include "board/hooks.h"
#include "eval/pawns.h"
#include "pawn_positions.h"

namespace {

using pawn_test::colour_mirror;
using pawn_test::set_up;

// A fresh entry for the position of the FEN.
PawnEntry pawns_of(const std::string& fen) {
    set_up(fen);
    // The entry is local and zeroed, so no earlier case and no hash slot can supply the result.
    // The position stays set up afterwards, which lets a caller compare the entry with current().
    PawnEntry e{};
    evaluate_pawns(e);
    return e;
}

// Scores are from White's view, so a lone White castling right is worth +5. The passed masks hold
// one bit per file with the a-file lowest: 0x01 is a, 0x08 is d and 0x05 is a and c together.
struct ScoreCase {
    const char* fen;
    int opening, ending;
    uint8_t white_passed, black_passed;
    const char* what;
};

// Hand-worked sums of every term the structure earns.
const ScoreCase SCORE_CASES[] = {
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq", 0, 0, 0, 0,
     "initial: castling rights cancel, nothing else"},
    {"4k3/8/8/8/8/8/P7/4K3 w -", -15, -23, 0x01, 0,
     "lone a2: island -3, isolated open, passed but no bonus on the 2nd rank"},
    {"4k3/8/8/8/8/8/8/4K3 w -", 0, 0, 0, 0, "no pawns, no rights"},
    {"4k3/8/8/8/8/8/8/4K2R w K", 5, 0, 0, 0, "a castling right alone"},
    {"4k3/8/8/8/8/P7/P7/4K3 w -", -34, -57, 0x01, 0,
     "doubled isolated: a2 closed (-9,-16), a3 open (-25,-38), island"},
    {"4k3/8/8/8/8/1P6/PP6/4K3 w -", -6, -15, 0x03, 0,
     "doubled but supported: b2 closed (-2,-4), b3 open (-4,-8), island"},
    {"4k3/8/8/8/p7/2P5/1P6/4K3 w -", -5, -4, 0x04, 0,
     "b2 backward (a4 hits b3), c3 passed; a4 isolated open with its open-pawn bonus"},
    {"4k3/8/8/8/8/8/P1P5/4K3 w -", -31, -42, 0x05, 0,
     "two islands, a gap on b, both isolated and passed"},
    {"4k3/8/8/PP6/8/8/8/4K3 w -", 54, 119, 0x03, 0,
     "connected passers on the 5th: base, outside, connection, king distances"},
    {"4k3/8/8/8/8/8/3p4/4K3 w -", -55, 113, 0, 0x08,
     "a Black passer on d2 far from its king, loose beside the White king"},
};

TEST(PawnStructure, ScoresOfWorkedExamples) {
    for (const ScoreCase& c : SCORE_CASES) {
        const PawnEntry e = pawns_of(c.fen);
        // Opening and ending parts are packed into one score and unpacked here, so an error in one
        // part cannot hide behind the other.
        EXPECT_EQ(opening_of(e.score), c.opening) << c.what;
        EXPECT_EQ(ending_of(e.score), c.ending) << c.what;
        EXPECT_EQ(e.passed_files[White], c.white_passed) << c.what;
        EXPECT_EQ(e.passed_files[Black], c.black_passed) << c.what;
    }
}

struct PassedCase {
    const char* fen;
    uint8_t white_passed, black_passed;
    const char* what;
};

// In these cases a pawn counts as passed when nothing blocks its file ahead and its defenders at
// least equal the enemy pawns in reach. With e5 facing d6 and f6, d4 alone is not enough, but d4
// and f4 together give 0x10, the e-file bit.
const PassedCase PASSED_CASES[] = {
    {"4k3/8/8/PP6/8/8/8/4K3 w -", 0x03, 0, "two side by side"},
    {"4k3/8/8/8/8/8/7p/4K3 w -", 0, 0x80, "a Black pawn alone"},
    {"4k3/8/3p4/4P3/3P4/8/8/4K3 w -", 0x10, 0, "e5 takes its way through d6, d4 backs it"},
    {"4k3/8/3p4/4P3/8/8/8/4K3 w -", 0, 0, "e5 against d6 without a defender"},
    {"4k3/5p2/8/4P3/8/8/8/4K3 w -", 0, 0, "f7 guards the e-pawn's path, e5 the f-pawn's"},
    {"4k3/8/3p1p2/4P3/3P4/8/8/4K3 w -", 0, 0, "two enemies in reach, one defender"},
    {"4k3/8/3p1p2/4P3/3P1P2/8/8/4K3 w -", 0x10, 0, "two enemies in reach, two defenders"},
    {"4k3/8/8/8/P7/P7/8/4K3 w -", 0x01, 0, "only the front pawn of a doubled pair"},
    {"4k3/8/8/3p4/3P4/8/8/4K3 w -", 0, 0, "blocked on the file"},
};

TEST(PawnStructure, PassedFiles) {
    for (const PassedCase& c : PASSED_CASES) {
        const PawnEntry e = pawns_of(c.fen);
        EXPECT_EQ(e.passed_files[White], c.white_passed) << c.what;
        EXPECT_EQ(e.passed_files[Black], c.black_passed) << c.what;
    }
}

TEST(PawnStructure, InitialPositionCounts) {
    const PawnEntry e = pawns_of("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq");
    EXPECT_EQ(e.pawn_file_count[White], 8);
    EXPECT_EQ(e.pawn_file_count[Black], 8);
    EXPECT_EQ(e.open_files, 0);
    EXPECT_EQ(e.draw_weight[White], 0);
    EXPECT_EQ(e.draw_weight[Black], 0);
    // e1 keeps its shield (10); g1 and c1 would cost the same plus 5.
    EXPECT_EQ(e.shelter[White], 10 * 65536);
    EXPECT_EQ(e.shelter[Black], 10 * 65536);
    // These are sums of weights, not numbers of pawns: the four White pawns on light squares add
    // up to 6.
    EXPECT_EQ(e.light_pawns[White], 6);
    EXPECT_EQ(e.dark_pawns[White], 6);
    EXPECT_EQ(e.light_pawns[Black], 6);
    EXPECT_EQ(e.dark_pawns[Black], 6);
    // The evaluation itself stamps the entry with the key of the position, which the hash lookup
    // relies on to recognise it.
    EXPECT_EQ(e.key, current().pawn_key);
}

TEST(PawnStructure, FileCountsAndDrawWeights) {
    PawnEntry e = pawns_of("4k3/8/8/8/8/8/P7/4K3 w -");
    EXPECT_EQ(e.pawn_file_count[White], 1);
    EXPECT_EQ(e.pawn_file_count[Black], 0);
    EXPECT_EQ(e.open_files, 7);
    // The expected values fit a product of two steps, 6, 5, 4 for counts of 0, 1, 2: one for the
    // side's own pawn files, one for those the enemy has no pawn on. White has one of each, so 5 *
    // 5; Black has none, so 6 * 6.
    EXPECT_EQ(e.draw_weight[White], 25); // steps[1] * steps[1]
    EXPECT_EQ(e.draw_weight[Black], 36);
    EXPECT_EQ(e.light_pawns[White], 1);
    EXPECT_EQ(e.dark_pawns[White], 0);

    e = pawns_of("4k3/8/8/8/8/8/8/4K3 w -");
    EXPECT_EQ(e.draw_weight[White], 36);
    EXPECT_EQ(e.draw_weight[Black], 36);
    EXPECT_EQ(e.open_files, 8);
    EXPECT_EQ(
        e.light_pawns[White] + e.dark_pawns[White] + e.light_pawns[Black] + e.dark_pawns[Black], 0);

    // Two White files, one of them shared with Black: steps[1] * steps[2].
    e = pawns_of("4k3/p7/8/8/8/8/P1P5/4K3 w -");
    EXPECT_EQ(e.draw_weight[White], 5 * 4);
    // Black's only file is shared with White: one own file gives 5 and no unshared file gives 6.
    // Files a and c hold pawns, which leaves six open.
    EXPECT_EQ(e.draw_weight[Black], 6 * 5);
    EXPECT_EQ(e.open_files, 6);
}

TEST(PawnStructure, BlockedPawnsCountTwiceForTheirSquareColour) {
    // d4 (dark, weight 5) blocked by d5; e3 (dark, weight 3) free.
    const PawnEntry e = pawns_of("4k3/8/8/3p4/3P4/4P3/8/4K3 w -");
    EXPECT_EQ(e.dark_pawns[White], 2 * 5 + 3);
    EXPECT_EQ(e.light_pawns[White], 0);
    // d5 is light and blocked by d4 one rank lower.
    EXPECT_EQ(e.light_pawns[Black], 2 * 5);
    EXPECT_EQ(e.dark_pawns[Black], 0);
}

// The shelter is a cost, so a larger number means a worse protected king: 35 behind the home
// shield against 148 with no pawns at all.
struct ShelterCase {
    const char* fen;
    Square king;
    int shelter;
    const char* what;
};

const ShelterCase SHELTER_CASES[] = {
    {"4k3/8/8/8/8/8/5PPP/6K1 w -", G1, 35, "home shield: 10, diagonal 0, storms 5 + 10 + 10"},
    {"4k3/8/8/8/8/6p1/5PPP/6K1 w -", G1, 50, "g3 stopped by g2: its storm halved"},
    {"4k3/8/8/8/7p/8/5PPP/6K1 w -", G1, 45, "h4 two ranks ahead of h2"},
    {"4k3/8/8/8/8/6P1/5P1P/6K1 w -", G1, 40, "g-pawn pushed one square"},
    {"4k3/8/8/8/8/8/8/6K1 w -", G1, 148, "no shield at all, open diagonal"},
    {"4k3/8/8/8/8/8/6PP/7K w -", H1, 55, "corner king without the f-pawn"},
    {"6k1/5ppp/8/8/8/8/8/4K3 b -", G8, 35, "Black's home shield"},
    {"6k1/5ppp/6P1/8/8/8/8/4K3 b -", G8, 50, "g6 stopped by g7"},
};

TEST(KingShelter, WorkedExamples) {
    for (const ShelterCase& c : SHELTER_CASES) {
        set_up(c.fen);
        // The case table names only the king's square, so the piece standing there decides which
        // side's shelter is computed.
        const bool white = position().piece_on[c.king] == W_KING;
        EXPECT_EQ(white ? king_shelter<White>(c.king) : king_shelter<Black>(c.king), c.shelter)
            << c.what;
    }
}

TEST(KingShelter, CastlingRightsOfferTheBetterShelter) {
    // e1 itself: 85 + diagonal 4 + storms 25 = 114; castling short: 35 + 5.
    EXPECT_EQ(pawns_of("4k3/8/8/8/8/8/5PPP/4K2R w K").shelter[White], 40 * 65536);
    // The cheapest choice counts. The queen side has no pawns here, so the extra right cannot beat
    // the 40 of castling short.
    EXPECT_EQ(pawns_of("4k3/8/8/8/8/8/5PPP/R3K2R w KQ").shelter[White], 40 * 65536);
    // Without rights the king is judged where it stands, at the full 114.
    EXPECT_EQ(pawns_of("4k3/8/8/8/8/8/5PPP/4K3 w -").shelter[White], 114 * 65536);
    // Black's long castling mirrors the idea: behind b7, c7 and d7 the shelter costs 35, plus 5
    // for not having castled yet.
    EXPECT_EQ(pawns_of("r3k3/1ppp4/8/8/8/8/8/4K3 b q").shelter[Black], 40 * 65536);
}

TEST(KingDistance, FilesAndRanksWithTheKingInFront) {
    // The larger of the file and rank parts counts, not their sum. Each file counts 6, so from a2
    // to e1 the four files give 24 and the one rank behind gives 6, and the result is 24.
    EXPECT_EQ(king_distance<White>(A2, E1), 24); // behind the pawn: ranks count 6
    EXPECT_EQ(king_distance<White>(A2, A8), 18); // in front: ranks count 3
    EXPECT_EQ(king_distance<White>(E4, E4), 0);
    EXPECT_EQ(king_distance<Black>(D2, E1), 6); // in front of a Black pawn is below it
    // For a Black pawn e8 lies behind d2, so six ranks at 6 give 36, more than the 6 for one file.
    EXPECT_EQ(king_distance<Black>(D2, E8), 36);
}

// Structures whose colour-mirrored twin must score the exact negation.
const char* const STRUCTURES[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq",
    "4k3/8/8/8/p7/2P5/1P6/4K3 w -",
    "4k3/8/8/PP6/8/8/8/4K3 w -",
    "4k3/8/8/8/8/8/3p4/4K3 w -",
    "4k3/8/3p1p2/4P3/3P1P2/8/8/4K3 w -",
    "r3k2r/pp3ppp/2p1p3/3pP3/3P4/2P5/PP3PPP/R3K2R w Kq",
    "6k1/1p3pp1/p6p/2P5/1P6/P5P1/5P1P/6K1 w -",
    "8/2k5/1p1p4/1P1P4/2P2p2/5P2/6K1/8 b -",
    "2k5/p1p5/1p6/8/4P3/3P2P1/P6P/6K1 w -",
    "8/5k2/8/3P4/2P5/8/p7/6K1 w -",
    "4k3/1p6/8/P1P5/8/8/8/4K3 w -",
};

TEST(PawnStructure, ColourMirrorNegatesTheScore) {
    for (const char* fen : STRUCTURES) {
        const PawnEntry a = pawns_of(fen);
        const PawnEntry b = pawns_of(colour_mirror(fen));
        // The mirror exchanges the colours, so the score changes sign while each per-side field
        // moves to the other side. Files are not reversed, so the file masks compare without any
        // shifting.
        EXPECT_EQ(b.score, -a.score) << fen;
        EXPECT_EQ(b.shelter[White], a.shelter[Black]) << fen;
        EXPECT_EQ(b.shelter[Black], a.shelter[White]) << fen;
        EXPECT_EQ(b.passed_files[White], a.passed_files[Black]) << fen;
        EXPECT_EQ(b.passed_files[Black], a.passed_files[White]) << fen;
        EXPECT_EQ(b.pawn_file_count[White], a.pawn_file_count[Black]) << fen;
        EXPECT_EQ(b.open_files, a.open_files) << fen;
        EXPECT_EQ(b.draw_weight[White], a.draw_weight[Black]) << fen;
        EXPECT_EQ(b.draw_weight[Black], a.draw_weight[White]) << fen;
        // Turning the board over swaps the square colours too.
        EXPECT_EQ(b.light_pawns[White], a.dark_pawns[Black]) << fen;
        // Square s becomes s ^ 56, which keeps the file and changes the rank by an odd number. A
        // light a2 therefore turns into a dark a7.
        EXPECT_EQ(b.dark_pawns[White], a.light_pawns[Black]) << fen;
    }
}

TEST(PawnHash, CollidingKeysRecomputeInPlace) {
    set_up("4k3/8/8/8/8/8/P7/4K3 w -");
    const uint64_t first = current().pawn_key;
    // Copied out, because the slot that holds this score is overwritten below.
    const PackedScore lone_pawn = probe_pawn_hash().score;
    set_up("4k3/8/8/PP6/8/8/8/4K3 w -");
    // Same slot, other key: the entry must follow the key, not the slot.
    const uint64_t second = first ^ (uint64_t(1) << 40);
    // The key is forged after the position is set, so the lookup works with this key but evaluates
    // the pawns on b5 and a5.
    current().pawn_key = second;
    PawnEntry& slot = probe_pawn_hash();
    EXPECT_EQ(&slot, &pawn_hash()[first & PAWN_HASH_MASK]);
    EXPECT_EQ(slot.key, second);
    // The same values as the connected passers in SCORE_CASES, which shows that the slot was
    // evaluated again and not reused.
    EXPECT_EQ(slot.score, pack(54, 119));
    set_up("4k3/8/8/8/8/8/P7/4K3 w -");
    // The slot now holds the second key, so going back to the first position has to recompute as
    // well. The reference still names the same memory and sees the first key return.
    EXPECT_EQ(probe_pawn_hash().score, lone_pawn);
    EXPECT_EQ(slot.key, first);
}

TEST(PawnHash, PrefetchTargetsPointAtTheTable) {
    // Base address, mask and entry size together are enough to work out a slot's address from a
    // key, so all three have to agree with the real table.
    EXPECT_EQ(prefetch_targets().pawn_hash, reinterpret_cast<const unsigned char*>(pawn_hash()));
    EXPECT_EQ(prefetch_targets().pawn_mask, PAWN_HASH_MASK);
    EXPECT_EQ(prefetch_targets().pawn_entry_size, sizeof(PawnEntry));
    // Fixes the table at 2 MiB in 32-bit builds and 8 MiB otherwise; a change to the size of
    // PawnEntry needs a matching change in the number of entries.
    EXPECT_EQ(sizeof(PawnEntry) * PAWN_HASH_ENTRIES, is_32bit_build ? 2u << 20 : 8u << 20);
}

} // namespace
