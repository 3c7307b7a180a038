/*
 * Feeds broken and random position commands to parse_position and checks after each one that the
 * board still agrees with itself. A fixed list of awkward commands runs first, then 3000 generated
 * ones. The position is global and is not reset in between, so a command that is refused leaves
 * the board of an earlier one to be checked.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "board/bitops.h"
#include "board/position.h"
#include "position_helpers.h"
#include "uci/position_command.h"
#include "uci/position_moves.h"
#include "uci/setup_position.h"

namespace {

// The board stays consistent whatever the command held.
void expect_sound_position(const std::string& command) {
    // A failed ASSERT leaves only this function, so the test carries on with the next command.
    Bitboard white = 0, black = 0;
    for (Square s = 0; s < 64; ++s) {
        PieceCode p = position().piece_on[s];
        // The code is used as an index just below, so its range is checked first. BLACK_OCCUPANCY
        // is an index of the same array but names a set of pieces, not a piece.
        ASSERT_TRUE(p < 16 && p != BLACK_OCCUPANCY) << command;
        if (p != EMPTY) {
            ASSERT_TRUE(position().bitboards[p] & bit(s)) << command;
        }
        // Both occupancies are rebuilt from the squares alone, to be held against the stored ones.
        if (is_white_piece(p)) white |= bit(s);
        if (is_black_piece(p)) black |= bit(s);
    }
    ASSERT_EQ(position().bitboards[WHITE_OCCUPANCY], white) << command;
    ASSERT_EQ(position().bitboards[BLACK_OCCUPANCY], black) << command;
    ASSERT_EQ(position().occupied, white | black) << command;
    ASSERT_LE(current().castling, 15) << command;
    // A square such as e9 would come to 8 * 8 + 4 = 68, past the last square.
    ASSERT_LT(current().ep_square, 64) << command;
    ASSERT_LT(ply_index(), GAME_PLY_LIMIT) << command;
    ASSERT_LT(key_history_top(), GAME_PLY_LIMIT) << command;
    ASSERT_TRUE(position_ready) << command;
}

// Small fixed-seed generator so that a failure can be replayed.
struct Random {
    uint64_t state = 0x9e3779b97f4a7c15ULL;
    uint32_t next() {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        // The low bits of such a generator repeat quickly, the lowest simply alternating, so the
        // high 31 are returned; the % 2 below depends on that.
        return uint32_t(state >> 33);
    }
};

} // namespace

TEST(PositionGarbage, HostileCommandsKeepTheBoardSound) {
    const std::string fixed[] = {
        "fen",
        "fen ",
        "fen ////////////////////////////////",
        "fen 88888888/9/0/-/KkKkKkKk w KQkqKQkq h9 -1 -1",
        "fen 8/8/8/8/8/8/8/8 b KQkq a3 99999999999999999999 x moves e2e4 e7e5",
        "fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq e9 0 1 moves e2e4",
        "fen \xff\xfe\x80 \x81 \x82 \x83 moves \xff\xff\xff\xff",
        "fen K7/8/8/8/8/8/8/7k w kqKQ - 0 1 moves a8b8 h1g1 b8c8 g1f1",
        "startpos moves " + std::string(300, 'e'),
        "startpos moves moves moves e2e4 moves e7e5",
        "fen 4k3/P7/8/8/8/8/7p/4K3 w - - 0 1 moves a7a8q h2h1n a8a1 h1g3",
        "fen 3k4/8/8/8/8/8/8/3K4 w - - 0 1 moves d1d2 d8d7 d2d1 d7d8",
    };
    for (const std::string& command : fixed) {
        // Captured only to keep diagnostics out of the test log; the text itself is not checked.
        helpers::output_of([&] { parse_position(command); });
        expect_sound_position(command);
    }

    // Words put together from FEN and move characters, with a valid
    // position sometimes in front so that moves get played.
    const std::string alphabet = "pnbrqkPNBRQK12345678/ -wabcdefgh0123456789moves";
    Random random;
    for (int i = 0; i < 3000; ++i) {
        std::string command = random.next() % 2 ? "startpos moves " : "fen ";
        // Lengths run from 0 to 79, so a bare "fen " can occur too.
        int length = int(random.next() % 80);
        for (int j = 0; j < length; ++j)
            command += alphabet[random.next() % alphabet.size()];
        helpers::output_of([&] { parse_position(command); });
        expect_sound_position(command);
    }
}
