// The test fixtures set positions up without the position command; they must
// build every incremental field as the command does, or an evaluation test
// would judge a position the engine never sees.
#include <gtest/gtest.h>

#include <string>

#include "board/position.h"
#include "eval/evaluate.h"
#include "eval_fixture.h"
#include "uci/position_command.h"

namespace {

struct SetUpResult {
    uint32_t material_index;
    int eval;
};

SetUpResult evaluate_fresh() {
    clear_eval_cache();
    clear_gain_table();
    const uint32_t index = current().material_index;
    evaluate(NO_LOWER_BOUND, NO_UPPER_BOUND, 0);
    return {index, current().eval};
}

SetUpResult through_fixture(const std::string& fen) {
    eval_fixture::set_position(fen);
    return evaluate_fresh();
}

SetUpResult through_command(const std::string& fen) {
    parse_position("fen " + fen);
    return evaluate_fresh();
}

// Material the table covers, and each kind of surplus that it does not.
const char* const CASES[] = {
    "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3",
    "4k3/8/8/8/8/8/8/2B1KB2 w - - 0 1",  // two bishops, both colours
    "4k3/8/8/8/8/8/8/2B1K1B1 w - - 0 1", // two bishops on dark squares
    "2b1k1b1/8/8/8/8/8/8/4K3 b - - 0 1", // the same for Black
    "4k3/8/8/8/8/8/8/1NN1KN2 w - - 0 1", // three knights
    "4k3/8/8/8/8/8/8/QQ2K3 w - - 0 1",   // two queens
    "r3k3/r7/r7/8/8/8/8/4K3 b - - 0 1",  // three rooks
    "rnb1kbnr/pppp1ppp/8/8/8/8/PPPP1PPP/RNBQKQNR w KQkq - 0 1",
};

TEST(FixtureSetup, MaterialIndexAndEvaluationMatchThePositionCommand) {
    for (const char* fen : CASES) {
        const SetUpResult command = through_command(fen);
        const SetUpResult fixture = through_fixture(fen);
        EXPECT_EQ(command.material_index, fixture.material_index) << fen;
        EXPECT_EQ(command.eval, fixture.eval) << fen;
    }
}

// A mirror pair with both bishops of one side on the same colour scores the
// same through the fixture as through the command, and as each other.
TEST(FixtureSetup, SameColouredBishopsMirrorPair) {
    const std::string fen = "4k3/8/8/8/8/8/8/2B1K1B1 w - - 0 1";
    const std::string mirror = eval_fixture::mirror_fen(fen);
    EXPECT_EQ(through_fixture(fen).eval, through_fixture(mirror).eval);
    EXPECT_EQ(through_command(fen).eval, through_fixture(mirror).eval);
}

} // namespace
