#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/keys.h"
#include "board/position.h"
#include "movegen/move_list.h"
#include "movegen/quiet.h"
#include "position_helpers.h"
#include "uci/setup_position.h"

using helpers::set_fen;

namespace {

std::string lines(std::initializer_list<const char*> reasons) {
    std::string text;
    for (const char* r : reasons)
        text += std::string("error positional: ") + r + "\n";
    return text;
}

} // namespace

TEST(SetupDiagnostics, ExactTextsInTheirOrder) {
    struct Case {
        const char* fen;
        std::string expected;
        bool searchable;
    };
    const Case cases[] = {
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "", true},
        {"4k3/8/8/8/8/8/8/8 w - - 0 1", lines({"king white != 1"}), false},
        {"8/8/8/8/8/8/8/4K3 w - - 0 1", lines({"king black != 1"}), false},
        {"8/8/8/8/8/8/8/8 w - - 0 1", lines({"king white != 1", "king black != 1"}), false},
        {"4k3/8/8/8/8/8/8/K3K3 w - - 0 1", lines({"king white != 1"}), false},
        {"qqqqkqqq/qqq5/8/8/8/8/8/4K3 w - - 0 1", lines({"queen black > 9"}), true},
        {"4k3/8/8/8/8/8/QQQQQ3/QQQQQK2 b - - 0 1", lines({"queen white > 9"}), true},
        {"4k3/8/8/8/8/RRRRRRRR/RRR5/4K3 b - - 0 1", lines({"rook white > 10"}), true},
        {"rrrrkrrr/rrrr4/8/8/8/8/8/4K3 w - - 0 1", lines({"rook black > 10"}), true},
        // Ten bishops on light squares; ten on dark squares; nine and two.
        {"4k3/8/8/8/B1B1B1B1/1B1B1B1B/B1B5/4K3 b - - 0 1", lines({"chiaro white > 9"}), true},
        {"4k3/8/8/8/1b1b1b1b/b1b1b1b1/1b1b4/4K3 w - - 0 1", lines({"dark black > 9"}), true},
        {"4k3/8/8/8/B1B1B1B1/1B1B1B1B/BB6/B3K3 b - - 0 1", lines({"bishop white > 10"}), true},
        {"4k3/8/8/8/8/nnnnnnnn/nnn5/4K3 w - - 0 1", lines({"knight black > 10"}), true},
        {"4k3/8/8/8/8/PPPPPPPP/P7/4K3 w - - 0 1", lines({"pawn white > 8"}), true},
        {"4k3/8/8/8/8/NNNNNNNN/NNNNNNNN/NNK5 w - - 0 1",
         lines({"knight white > 10", "piece white > 16"}), true},
        {"P3k3/8/8/8/8/8/8/4K2p w - - 0 1", lines({"pawn rank one or eight"}), true},
        {"4k3/8/8/8/8/8/8/4K2R w KQ - 0 1", lines({"illegal castling"}), true},
        {"r3k3/8/8/8/8/8/8/4K3 w k - 0 1", lines({"illegal castling"}), true},
        // The side to move could take the enemy king; in check itself it is fine.
        {"4k3/8/8/8/Q7/8/8/4K3 w - - 0 1", lines({"white captures king"}), false},
        {"4k3/8/8/8/Q7/8/8/4K3 b - - 0 1", "", true},
        {"4k3/8/8/8/8/8/8/q3K3 b - - 0 1", lines({"black captures king"}), false},
        {"4k3/8/8/8/8/8/8/q3K3 w - - 0 1", "", true},
        {"8/8/8/8/8/8/8/3kK3 w - - 0 1", lines({"white captures king"}), false},
        // Several at once, in the order of the checks.
        {"PPPPPPPP/PPPPPPPP/8/8/8/8/8/RRRRRRRR w KQkq - 0 1",
         lines({"king white != 1", "king black != 1", "pawn white > 8", "piece white > 16",
                "pawn rank one or eight", "illegal castling"}),
         false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(set_fen(c.fen), c.expected) << c.fen;
        EXPECT_EQ(position_searchable, c.searchable) << c.fen;
        // The position is kept whatever it failed.
        EXPECT_TRUE(position_ready) << c.fen;
    }
}

TEST(SetupDiagnostics, FailedCastlingRightsAreReportedOnceAndKept) {
    // Each right needs its king and rook at home; the rights stay as read.
    const char* const fens[] = {
        "r3k2r/8/8/8/8/8/8/R3K3 w KQkq - 0 1",
        "r3k2r/8/8/8/8/8/8/4K2R w KQkq - 0 1",
        "4k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1",
        "r3k3/8/8/8/8/8/8/R3K2R w KQkq - 0 1",
        "r3k2r/8/8/8/8/8/8/R4K1R w KQkq - 0 1",
        "4k3/8/8/8/8/8/8/4K3 w KQkq - 0 1",
        // A Black rook in White's corner does not count.
        "r3k2r/8/8/8/8/8/8/R3K2r w KQkq - 0 1",
    };
    for (const char* fen : fens) {
        EXPECT_EQ(set_fen(fen), "error positional: illegal castling\n") << fen;
        EXPECT_EQ(current().castling, 15) << fen;
    }
}

TEST(SetupDiagnostics, KeptRightsEnterTheKeysButNeverCastle) {
    // The White rook is missing from h1: the key holds all four rights, and
    // short castling is not generated (it would put a rook on f1 from nowhere).
    set_fen("r3k2r/8/8/8/8/8/8/R3K3 w KQkq - 0 1");
    uint64_t key = castle_keys[15] ^ side_key;
    for (Square s = 0; s < 64; ++s)
        if (position().piece_on[s] != EMPTY) key ^= piece_keys[position().piece_on[s]][s];
    EXPECT_EQ(current().hash_key, key);
    ScoredMove list[MOVE_LIST_CAPACITY];
    ScoredMove* end = generate_quiet(list);
    std::vector<Move> castlings;
    for (ScoredMove* m = list; m != end; ++m)
        if (move_kind(*m) == MOVE_CASTLE) castlings.push_back(Move(*m & MOVE_MASK));
    // Long castling, with its rook at home, stays.
    EXPECT_EQ(castlings, std::vector<Move>{0x1102});
}

TEST(SetupDiagnostics, MaterialBeyondTheTableIsMarked) {
    struct Case {
        const char* fen;
        bool outside;
    };
    const Case cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", false},
        {"4k3/8/8/8/8/8/8/QQ2K3 w - - 0 1", true},
        {"4k3/8/8/8/8/8/8/RRR1K3 w - - 0 1", true},
        {"4k3/8/8/8/8/8/8/NNN1K3 w - - 0 1", true},
        {"4k3/8/8/8/8/8/8/B1B1K3 w - - 0 1", true}, // two dark-square bishops
        {"4k3/8/8/8/8/8/8/BB2K3 w - - 0 1", false}, // one of each colour
        {"1bb1k3/8/8/8/8/8/8/4K3 w - - 0 1", false},
        {"b1b1k3/8/8/8/8/8/8/4K3 w - - 0 1", true},
    };
    for (const Case& c : cases) {
        set_fen(c.fen);
        EXPECT_EQ((current().material_index & MATERIAL_OUTSIDE_TABLE) != 0, c.outside) << c.fen;
    }
}
