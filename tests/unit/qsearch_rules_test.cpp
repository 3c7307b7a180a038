// Quiescence rules at their edges: how far below the bound each kind of
// victim stops being generated, which losing captures are still tried, which
// evasions are skipped in check near the mate scores, and when the PV
// quiescence tries its quiet moves of high positional gain. Each row sits on
// one side of a margin; the static score is set by hand so that the margin is
// met exactly. Every case also runs colour-mirrored.
#include <gtest/gtest.h>

#include <string>

#include "board/make.h"
#include "search_fixture.h"

using namespace search_fixture;

namespace {

class QuiescenceRules : public testing::TestWithParam<bool> {
  protected:
    bool black() const { return GetParam(); }
    // The FEN (given for White) as the root, no move made yet.
    void root(const std::string& fen) {
        set_root(black() ? mirrored_fen(fen) : fen);
        colour_nodes()[White] = colour_nodes()[Black] = 0;
    }
    Move move(const char* text, Move kind = 0) const {
        const Move m = board_fixture::move_code(text, kind);
        return black() ? search_root::mirror_move(m) : m;
    }
    PieceCode piece(PieceCode white_code) const {
        return black() ? PieceCode(white_code | BLACK_BIT) : white_code;
    }
    static Score eval() { return current().eval; }
    static void set_eval(Score e) { current().eval = e; }
    static uint64_t moves_made() { return colour_nodes()[White] + colour_nodes()[Black]; }
    // A lower bound that names the hash move without deciding any window.
    static void hash_move_is(Move m) { tt_store_lower(current().hash_key, m, 1, -MATE); }
};

// The rook on d1 can take the piece on d5; nothing else can be captured and,
// at the quiescence depths used, no check is tried.
std::string victim_on_d5(char victim) {
    return std::string("7k/8/8/3") + victim + "4/8/8/8/K2R4 w - - 0 1";
}

TEST_P(QuiescenceRules, VictimsLeaveTheTargetsAtTheirMarginBelowTheBound) {
    struct Case {
        char victim;
        int margin; // bound minus the standing score (eval + 5)
        bool captured;
    };
    const Case cases[] = {
        {'p', 160, true}, {'p', 161, false}, {'n', 500, true}, {'n', 501, false},
        {'b', 500, true}, {'b', 501, false}, {'r', 800, true}, {'r', 801, false},
        {'q', 801, true}, {'q', 2000, true}, {'n', 161, true}, {'r', 501, true},
    };
    for (const Case& c : cases) {
        // Zero window: the margin is measured from beta.
        root(victim_on_d5(c.victim));
        const Score stand = eval() + 5;
        run(Node::QSearch, stand + c.margin, -2);
        EXPECT_EQ(c.captured, moves_made() > 0)
            << "qsearch, victim " << c.victim << " margin " << c.margin;
        // Full window: from alpha.
        root(victim_on_d5(c.victim));
        run_pv(Node::QSearchPv, stand + c.margin, stand + c.margin + 3000, -3);
        EXPECT_EQ(c.captured, moves_made() > 0)
            << "qsearch_pv, victim " << c.victim << " margin " << c.margin;
    }
}

// Rook takes a knight defended by a pawn: the exchange test fails.
const std::string DEFENDED_KNIGHT = "6k1/5ppp/4p3/3n4/8/8/5PPP/3R2K1 w - - 0 1";
// Knight takes a defended pawn and uncovers the rook's check.
const std::string DISCOVERING_CAPTURE = "4k3/2p5/3p4/8/4N3/8/8/4R1K1 w - - 0 1";

TEST_P(QuiescenceRules, LosingCapturesAreTriedAsTheHashMoveOrByADiscoverer) {
    struct Case {
        const char* what;
        const std::string* fen;
        const char* capture;
        bool as_hash_move;
        Node node;
        bool tried;
    };
    const Case cases[] = {
        {"losing capture", &DEFENDED_KNIGHT, "d1d5", false, Node::QSearch, false},
        {"losing hash move", &DEFENDED_KNIGHT, "d1d5", true, Node::QSearch, true},
        {"losing capture", &DEFENDED_KNIGHT, "d1d5", false, Node::QSearchPv, false},
        {"losing hash move", &DEFENDED_KNIGHT, "d1d5", true, Node::QSearchPv, true},
        {"discovered check", &DISCOVERING_CAPTURE, "e4d6", false, Node::QSearch, true},
        // The full-window search makes no exception for discoverers.
        {"discovered check", &DISCOVERING_CAPTURE, "e4d6", false, Node::QSearchPv, false},
    };
    for (const Case& c : cases) {
        root(*c.fen);
        if (c.as_hash_move) hash_move_is(move(c.capture));
        const Score bound = eval() + 100;
        if (c.node == Node::QSearch)
            run(Node::QSearch, bound, -2);
        else
            run_pv(Node::QSearchPv, bound, bound + 1000, -3);
        EXPECT_EQ(c.tried, moves_made() > 0) << c.what << " in " << node_name(c.node);
    }
}

// White in check from the rook on a1; both blocks lose the knight.
const std::string LOSING_BLOCKS = "6k1/8/8/8/8/2N5/5PPP/r5K1 w - - 0 1";
// White in check from the knight on f2; only quiet king moves answer it.
const std::string KNIGHT_CHECK = "7k/8/8/8/8/R7/5n2/7K w - - 0 1";
const std::string KNIGHT_CHECK_BARE_KING = "7k/8/8/8/8/8/5n2/7K w - - 0 1";
// The pawn on d5 checks; exd6 en passant takes it, Kxd5 is illegal.
const std::string EN_PASSANT_EVASION = "7k/8/2p5/3pP3/4K3/8/8/Q7 w - d6 0 1";

TEST_P(QuiescenceRules, InCheckEvasionsAreSkippedOnlyAwayFromTheMateScores) {
    struct Case {
        const char* what;
        const std::string* fen;
        Score beta;
        bool set_eval_to_beta_plus; // the static score is beta + eval_above
        int eval_above;
        bool skipped; // every evasion skipped: beta - 1 without a search
    };
    const Case cases[] = {
        {"losing block", &LOSING_BLOCKS, -24999, false, 0, true},
        {"losing block, beta at -25000", &LOSING_BLOCKS, -25000, false, 0, false},
        {"low gain", &KNIGHT_CHECK, -24999, true, 0, true},
        {"low gain, beta at -25000", &KNIGHT_CHECK, -25000, true, 0, false},
        {"gain below beta + 25", &KNIGHT_CHECK, 0, true, 24, true},
        {"gain reaching beta + 25", &KNIGHT_CHECK, 0, true, 25, false},
        {"no piece but the king", &KNIGHT_CHECK_BARE_KING, 0, true, 0, false},
    };
    for (const Case& c : cases) {
        root(*c.fen);
        if (c.set_eval_to_beta_plus) set_eval(c.beta + c.eval_above);
        const Score v = run(Node::QSearchCheck, c.beta, 0);
        EXPECT_EQ(!c.skipped, moves_made() > 0) << c.what;
        if (c.skipped) {
            EXPECT_EQ(c.beta - 1, v) << c.what << ": no mate is claimed";
        }
    }
}

TEST_P(QuiescenceRules, AnEnPassantEvasionIsNeverSkippedForItsGain) {
    root(EN_PASSANT_EVASION);
    const Move ep = move("e5d6", MOVE_EN_PASSANT);
    ASSERT_EQ(0, gain_table()[piece(W_PAWN)][ep & 0xfff]);
    set_eval(0); // the king's quiet moves are skipped for their gain
    EXPECT_GE(run(Node::QSearchCheck, 0, 0), 0) << "the queen up after exd6";
}

// The checking piece can be taken (by the rook, by the king); the king's
// other moves go to empty squares, which are not generated below the bound.
const std::string KNIGHT_CHECKS_ROOK_TAKES = "7k/5R2/8/8/8/8/5n2/7K w - - 0 1";
const std::string PAWN_CHECKS_KING_TAKES = "7k/8/8/8/8/8/6p1/7K w - - 0 1";

TEST_P(QuiescenceRules, InCheckFarBelowTheBoundOnlyBiggerCheckersAreTaken) {
    struct Case {
        const std::string* fen;
        int margin; // bound minus the static score
        bool captured;
        Score result_above_eval; // when nothing is captured
    };
    const Case cases[] = {
        {&PAWN_CHECKS_KING_TAKES, 210, true, 0},   {&PAWN_CHECKS_KING_TAKES, 211, false, 210},
        {&KNIGHT_CHECKS_ROOK_TAKES, 710, true, 0}, {&KNIGHT_CHECKS_ROOK_TAKES, 711, false, 210},
        {&KNIGHT_CHECKS_ROOK_TAKES, 211, true, 0},
    };
    for (const Case& c : cases) {
        for (Node n : {Node::QSearchCheck, Node::QSearchPvCheck}) {
            root(*c.fen);
            const Score e = eval();
            const Score bound = e + c.margin;
            const Score v =
                n == Node::QSearchCheck ? run(n, bound, 0) : run_pv(n, bound, bound + 1000, 0);
            EXPECT_EQ(c.captured, moves_made() > 0) << node_name(n) << " margin " << c.margin;
            if (!c.captured) {
                EXPECT_EQ(e + c.result_above_eval, v) << node_name(n);
            }
        }
    }
}

// a2a4 is White's only move with a recorded gain; nothing can be captured
// and no move gives check.
const std::string QUIET_PAWN_MOVE = "6k1/7p/8/8/8/8/P7/6K1 w - - 0 1";

TEST_P(QuiescenceRules, ThePositionalStageNeedsTheStaticScoreWithin150OfAlpha) {
    struct Case {
        int alpha_above_eval;
        int qdepth;
        int gain;
        bool searched;
    };
    const Case cases[] = {
        {150, 0, 300, true}, {151, 0, 300, false}, {150, -1, 300, false},
        {100, 0, 100, true}, {100, 0, 99, false},
    };
    for (const Case& c : cases) {
        root(QUIET_PAWN_MOVE);
        const Move push = move("a2a4");
        gain_table()[piece(W_PAWN)][push & 0xfff] = int16_t(c.gain);
        // The static score set well below the position's own: the move keeps
        // the score above alpha after it is made.
        const Score e = eval() - 400;
        set_eval(e);
        run_pv(Node::QSearchPv, e + c.alpha_above_eval, e + 1000, c.qdepth);
        EXPECT_EQ(c.searched, moves_made() > 0)
            << "alpha " << c.alpha_above_eval << " above, qdepth " << c.qdepth << ", gain "
            << c.gain;
    }
}

INSTANTIATE_TEST_SUITE_P(BothSides, QuiescenceRules, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& param_info) {
                             return param_info.param ? std::string("Black") : std::string("White");
                         });

} // namespace
