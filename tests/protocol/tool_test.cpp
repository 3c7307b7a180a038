/*
 * Runs the engine's command-line tool and compares the text it prints, and for the perft suite its
 * exit status too, with known results. Each call of run_tool carries its whole input in its
 * arguments, so the tests can run in any order. The total or verdict stands on the last line of
 * the output, which is enough for many checks; where earlier lines matter, lines_of splits the
 * text. Times and speeds vary from run to run, so they are matched by form or skipped over.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "engine_process.h"

namespace {

const std::string KIWIPETE = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";

// Only text closed by a newline counts as a line: "a\nb" gives just "a", and "a\n" gives no empty
// line at the end, so back() is the last complete line.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t nl; (nl = text.find('\n', start)) != text.npos; start = nl + 1)
        lines.push_back(text.substr(start, nl - start));
    return lines;
}

} // namespace

// Without a FEN the start position is used. Depth 0 counts the root itself, hence 1.
TEST(Tool, PerftOfTheStartPositionByDefault) {
    EXPECT_EQ(last_line(run_tool({"perft", "3"})), "nodes 8902");
    EXPECT_EQ(last_line(run_tool({"perft", "0"})), "nodes 1");
}

TEST(Tool, FenAsOneArgumentOrAsWords) {
    EXPECT_EQ(last_line(run_tool({"perft", "2", KIWIPETE})), "nodes 2039");
    EXPECT_EQ(
        last_line(run_tool({"perft", "2", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R",
                            "w", "KQkq", "-", "0", "1"})),
        "nodes 2039");
}

TEST(Tool, DivideListsEveryRootMove) {
    std::vector<std::string> lines = lines_of(run_tool({"divide", "1", KIWIPETE}));
    // 48 root moves and the total line.
    ASSERT_EQ(lines.size(), 49u);
    EXPECT_EQ(lines.back(), "nodes 48");
    // Leaves out the total. The text after the fourth character is the count because no move here
    // is a promotion, which would need a fifth; at depth 1 each count is 1.
    for (size_t i = 0; i + 1 < lines.size(); ++i)
        EXPECT_EQ(lines[i].substr(4), ": 1") << lines[i];
    EXPECT_NE(std::find(lines.begin(), lines.end(), "e1g1: 1"), lines.end());
    EXPECT_EQ(last_line(run_tool({"divide", "3", KIWIPETE})), "nodes 97862");
}

TEST(Tool, ExchangeTest) {
    struct Case {
        const char* move;
        const char* fen;
        const char* answer;
    };
    // In the second case the queen takes a pawn on d5 and the pawn on e6 takes back, a queen for a
    // pawn, so the answer is false. The third and fourth moves go to empty squares: the question
    // is then whether the mover is lost for nothing.
    const Case cases[] = {
        // The questions the engine asks: a mover worth more than its victim.
        {"d1d5", "4k3/8/8/3p4/8/8/8/3RK3 w - - 0 1", "see true"},
        {"d1d5", "4k3/8/4p3/3p4/8/8/8/3QK3 w - - 0 1", "see false"},
        {"c3d5", "4k3/8/4p3/8/8/2N5/8/4K3 w - - 0 1", "see false"},
        // The king cannot take back on a square the rook covers.
        {"g4d7", "4k3/8/8/8/6Q1/8/8/3RK3 w - - 0 1", "see true"},
        {"d8d4", "3qk3/8/8/8/3P4/4P3/8/4K3 b - - 0 1", "see false"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(last_line(run_tool({"see", c.move, c.fen})), c.answer) << c.move << " " << c.fen;
}

TEST(Tool, EvalPrintsTheTermsAndTheScore) {
    std::vector<std::string> lines = lines_of(run_tool({"eval"}));
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[0].rfind("hash_key 0x", 0), 0u);
    // 11 characters of "hash_key 0x" and 16 hex digits, so leading zeros must be printed.
    EXPECT_EQ(lines[0].size(), 27u);
    EXPECT_EQ(lines[1].rfind("pawn_key 0x", 0), 0u);
    // The full board: table index 419903, phase 32.
    EXPECT_EQ(lines[2], "material_index 0x06683f20");
    EXPECT_EQ(lines[3], "material value 0 scale 128 flags 0x03");
    // The same 32 is the low byte 0x20 of the material index above, whose upper digits 0x06683f
    // are 419903.
    EXPECT_EQ(lines[4], "phase 32");
    EXPECT_EQ(lines[5], "pst 0 0");
    // The lowest byte is the first rank: 0x7e leaves out its two corners, as no white piece
    // protects the rooks. The two bytes 0xff are the second and third ranks, covered completely.
    EXPECT_EQ(lines[11], "white_attacks 0x0000000000ffff7e");
    EXPECT_EQ(lines.back(), "eval 0");
}

TEST(Tool, EvalOfAMirroredPositionIsTheSame) {
    // Colours swapped and the board turned upside down, side to move's view.
    const std::pair<const char*, const char*> pairs[] = {
        {"r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4",
         "rnbqk2r/pppp1ppp/5n2/2b1p3/4P3/2N2N2/PPPP1PPP/R1BQKB1R b KQkq - 4 4"},
        {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", "8/4p1p1/8/1r3P1K/kp5R/3P4/2P5/8 b - - 0 1"},
    };
    for (auto [fen, mirrored] : pairs) {
        std::string eval = last_line(run_tool({"eval", fen}));
        // Guards the comparison below, which two equal error messages would also pass. The scores
        // need no change of sign, being seen from the side to move.
        EXPECT_EQ(eval.rfind("eval ", 0), 0u);
        EXPECT_EQ(eval, last_line(run_tool({"eval", mirrored}))) << fen;
    }
}

TEST(Tool, PerftSuiteChecksTheDeepestCountOfEachCase) {
    const std::string position3 = "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1";
    struct Case {
        std::vector<std::string> cases;
        int status;
        const char* verdict;
    };
    // After the semicolon come the counts for depth 1, 2, 3 and so on. Status 0 means that all
    // cases agree, 1 that some differ, 2 that the arguments are malformed. The empty board has no
    // move to count, so it fails, yet the case after it still runs.
    const Case table[] = {
        {{position3 + ";14 191 2812"}, 0, "perft-suite ok"},
        {{position3 + ";14 191 2813"}, 1, "perft-suite failed 1 of 1"},
        // Only the deepest count is walked and checked.
        {{position3 + ";14 191", KIWIPETE + ";48 2038"}, 1, "perft-suite failed 1 of 2"},
        {{"8/8/8/8/8/8/8/8 w - - 0 1;1", position3 + ";14"}, 1, "perft-suite failed 1 of 2"},
        // Not in the published form: nothing is run.
        {{position3}, 2, ""},
        {{position3 + ";14 19x"}, 2, ""},
        {{position3 + ";"}, 2, ""},
        {{position3 + ";14", position3 + ";-14"}, 2, ""},
    };
    for (const Case& c : table) {
        std::vector<std::string> args{"perft-suite"};
        args.insert(args.end(), c.cases.begin(), c.cases.end());
        // A value the tool is not expected to return, so a status that was never set cannot pass.
        int status = -1;
        const std::string output = run_tool(args, &status);
        SCOPED_TRACE(c.cases.back());
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(last_line(output), c.verdict);
    }
}

TEST(Tool, PerftSuiteNamesTheCountItFoundAndTheOneExpected) {
    // 97863 is one more than the true count, which forces a mismatch at depth 3.
    const std::vector<std::string> lines =
        lines_of(run_tool({"perft-suite", KIWIPETE + ";48 2039 97863"}));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].rfind("position 1 depth 3 nodes 97862 nps ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(" expected 97863 fen " + KIWIPETE), std::string::npos) << lines[0];
    EXPECT_EQ(lines[1].rfind("nodes 97862 nps ", 0), 0u) << lines[1];
}

TEST(Tool, EvalSpeedCountsEveryEvaluation) {
    const std::regex format(R"(evals (\d+) evals_per_s \d+ time_ms \d+)");
    auto evals = [&](const char* repeats) {
        std::smatch m;
        const std::string line = last_line(run_tool({"evalspeed", repeats}));
        EXPECT_TRUE(std::regex_match(line, m, format)) << line;
        // A line of the wrong form has already been reported; 0 then stands in for its count.
        return m.empty() ? 0 : std::stoll(m[1]);
    };
    const long long once = evals("1");
    // Needed because a count of 0 would satisfy the comparison with three times itself.
    EXPECT_GT(once, 0);
    EXPECT_EQ(evals("3"), 3 * once);
    // Counts out of range are clamped.
    EXPECT_EQ(evals("-5"), once);
    EXPECT_EQ(evals("junk"), once);
}

TEST(Tool, ChessNineSixtyPositionsReadFromTheirCastlingField) {
    struct Case {
        const char* fen;
        const char* castling; // the castling entry of divide 1
        const char* nodes;    // perft 4, from a reference program
    };
    // In the first case G names White's rook on the g-file, next to the king on f1, so castling is
    // written f1g1, the rook's own square. In the second, k means the outermost rook on the king's
    // right, on g8.
    const Case cases[] = {
        // Rooks named by file: castling is the king taking its rook.
        {"rk2q3/pp3ppp/8/8/8/8/PP3PPP/3Q1KR1 w Ga - 0 1", "f1g1: 1", "nodes 560627"},
        // KQkq beyond kings off e1 and e8 name the outermost rooks.
        {"1r3kr1/pppppppp/8/8/8/8/PPPPPPPP/1R3KR1 b KQkq - 0 1", "f8g8: 1", nullptr},
        // The standard set-up keeps the standard text.
        {"r3k2r/8/8/8/8/8/8/R3K2R w HAha - 0 1", "e1g1: 1", "nodes 314346"},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> lines = lines_of(run_tool({"divide", "1", c.fen}));
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.castling), lines.end()) << c.fen;
        if (c.nodes) {
            EXPECT_EQ(last_line(run_tool({"perft", "4", c.fen})), c.nodes) << c.fen;
        }
    }
    // The moves after the FEN are read the same way.
    EXPECT_EQ(last_line(run_tool({"perft", "1", "fen", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1",
                                  "moves", "e1g1", "e8c8"})),
              last_line(run_tool({"perft", "1", "2kr3r/8/8/8/8/8/8/R4RK1 w - - 2 2"})));
    // Here e1b1 is the king taking its own rook: the king lands on c1 and the rook on d1, as the
    // second FEN shows.
    EXPECT_EQ(last_line(run_tool({"perft", "1", "fen", "1r2k1r1/8/8/8/8/8/8/1R2K1R1 w GBgb - 0 1",
                                  "moves", "e1b1", "e8b8"})),
              last_line(run_tool({"perft", "1", "2kr2r1/8/8/8/8/8/8/2KR2R1 w - - 2 2"})));
}
