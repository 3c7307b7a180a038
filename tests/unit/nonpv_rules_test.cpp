// Rules of the zero-window searches at their edges: when a node far below
// beta drops to captures and checks, what a node leaves in its move slot and
// which table entries it refreshes, how deep the singular test of a hash move
// searches, the reverse move answered as a draw in check, the skipped
// evasions near the mate scores, and the null-move reduction of the 32-bit
// build. Every case also runs colour-mirrored.
#include <gtest/gtest.h>

#include <string>

#include "board/make.h"
#include "search/nonpv_node.h"
#include "search/root.h"
#include "search_fixture.h"

using namespace search_fixture;

namespace {

// The zero-window searches of this file, by name.
enum class Kind { Cut, All, Low, CutCheck, AllCheck, LowCheck, ExcludeCheck };
const char* kind_name(Kind k) {
    static const char* const names[] = {
        "search_cut",       "search_all",       "search_low",          "search_cut_check",
        "search_all_check", "search_low_check", "search_exclude_check"};
    return names[int(k)];
}

template <Colour Us>
Score search_for(Kind k, Score beta, int depth, Move excluded) {
    switch (k) {
    case Kind::Cut:
        return search_cut<Us>(beta, depth);
    case Kind::All:
        return search_all<Us>(beta, depth);
    case Kind::Low:
        return search_low<Us>(beta, depth);
    case Kind::CutCheck:
        return search_cut_check<Us>(beta, depth);
    case Kind::AllCheck:
        return search_all_check<Us>(beta, depth);
    case Kind::LowCheck:
        return search_low_check<Us>(beta, depth);
    case Kind::ExcludeCheck:
        return search_exclude_check<Us>(beta, depth, excluded);
    }
    return 0;
}

class ZeroWindowRules : public testing::TestWithParam<bool> {
  protected:
    bool black() const { return GetParam(); }
    void root(const std::string& fen) {
        set_root(black() ? mirrored_fen(fen) : fen);
        colour_nodes()[White] = colour_nodes()[Black] = 0;
    }
    Move move(const char* text) const {
        const Move m = board_fixture::move_code(text);
        return black() ? search_root::mirror_move(m) : m;
    }
    void play(const char* text) const { search_root::play_in_tree(move(text)); }
    static Score eval() { return current().eval; }
    static void set_eval(Score e) { current().eval = e; }
    static Score search(Kind k, Score beta, int depth, Move excluded = 0) {
        return position().white_to_move ? search_for<White>(k, beta, depth, excluded)
                                        : search_for<Black>(k, beta, depth, excluded);
    }
    static uint64_t exclusion_key_of(Move m) {
        return position().white_to_move ? exclusion_key<White>(m) : exclusion_key<Black>(m);
    }
    // The table makes `mate` the node's singular hash move: every other move is
    // answered far below beta, the node's own entry names the mate, and the mate's
    // child holds a bound of 5000 at `child_depth`, so that a search of the mate
    // at a greater depth than that finds the mate itself.
    static void set_up_singular_mate(Move mate, int child_depth) {
        if (position().white_to_move)
            generate_root_moves<White>(), finish_root_moves<White>(0);
        else
            generate_root_moves<Black>(), finish_root_moves<Black>(0);
        for (const ScoredMove* e = root_moves(); *e != 0; ++e)
            if (Move(*e & MOVE_MASK) != mate)
                tt_store_lower(key_after(Move(*e & MOVE_MASK)), make_move_code(A7, A6), 250, 29000);
        tt_store_lower(current().hash_key, mate, 1, -MATE);
        tt_store_lower(key_after(mate), 0, child_depth, 5000);
    }
};

// White, not in check, has no legal move.
const std::string STALEMATE = "k7/8/8/8/8/6q1/8/7K w - - 0 1";

TEST_P(ZeroWindowRules, FarBelowBetaOnlyCapturesAndChecksAreTriedSoStalemateIsNotSeen) {
    // Normal mode sees the stalemate (0); tactical mode, started when beta -
    // eval reaches 48 x depth - 240 (cut) or - 192 (all) below depth 20,
    // counts from 1 and fails low.
    struct Case {
        Kind kind;
        int depth, gap;
        bool tactical;
    };
    const Case cases[] = {
        {Kind::Cut, 8, 143, false},  {Kind::Cut, 8, 144, true},    {Kind::All, 8, 191, false},
        {Kind::All, 8, 192, true},   {Kind::Cut, 10, 239, false},  {Kind::Cut, 10, 240, true},
        {Kind::Cut, 18, 2000, true}, {Kind::Cut, 20, 2000, false}, {Kind::All, 20, 2000, false},
    };
    for (const Case& c : cases) {
        root(STALEMATE);
        const Score beta = 100;
        set_eval(beta - c.gap);
        EXPECT_EQ(c.tactical ? beta - 1 : 0, search(c.kind, beta, c.depth))
            << kind_name(c.kind) << " depth " << c.depth << " gap " << c.gap;
    }
}

// White's only legal move is Kh2 (the rook holds the g-file); White has no
// piece, so there is no null move.
const std::string ONE_MOVE = "k5r1/8/8/8/8/8/8/7K w - - 0 1";

TEST_P(ZeroWindowRules, TheSingularTestOfAValidHashMoveSearchesAtDepthMinusHalfCappedAt12) {
    struct Case {
        int depth;
        const char* hash_move;
        int exclusion_depth; // 0: no exclusion search
    };
    const Case cases[] = {
        {16, "h1h2", 8},  {17, "h1h2", 9}, {20, "h1h2", 10}, {24, "h1h2", 12}, {26, "h1h2", 14},
        {30, "h1h2", 18}, {14, "h1h2", 0}, {16, "h1g1", 0}, // onto an attacked square: not valid
    };
    for (const Case& c : cases) {
        root(ONE_MOVE);
        const Move hash = move(c.hash_move);
        tt_store_lower(current().hash_key, hash, 1, -MATE);
        // The position after Kh2 answers from the table at any depth.
        tt_store_lower(key_after(move("h1h2")), 0, 250, 29000);
        const Score beta = eval();
        EXPECT_EQ(beta - 1, search(Kind::Cut, beta, c.depth));
        const TransEntry* e = search_root::find_entry(exclusion_key_of(hash));
        if (c.exclusion_depth == 0) {
            EXPECT_EQ(nullptr, e) << "depth " << c.depth << " hash move " << c.hash_move;
        } else {
            ASSERT_NE(nullptr, e) << "depth " << c.depth;
            EXPECT_EQ(c.exclusion_depth, e->upper_depth) << "depth " << c.depth;
        }
    }
}

// Ra8 mates on the back rank; the moves before it (pawn moves, so that no
// position can repeat) bring the node to ply 0, 2, 4 or 6 from the root.
const char* const BACK_RANK_ROOT = "7k/5ppp/8/8/8/8/1P6/R6K w - - 0 1";
const char* const TO_THE_MATE[] = {"b2b3", "h8g8", "b3b4", "g8h8", "b4b5", "h8g8"};

TEST_P(ZeroWindowRules, ASingularHashMoveIsExtendedMoreTheNearerTheRoot) {
    // Both exclusion searches fail low (every other move answers from the
    // table), so the extension is 2 when depth >= 4 x ply, else 1, plus 1,
    // plus 1 more when depth >= 8 x ply. The mate found below the hash move
    // shows how deep it was searched: a table bound of that depth answers it.
    struct Case {
        int ply, depth, extension;
    };
    const Case cases[] = {
        {0, 16, 4}, {2, 16, 4}, {2, 18, 4}, {4, 16, 3}, {4, 30, 3},
        {4, 32, 4}, {6, 16, 2}, {6, 18, 2}, {6, 24, 3},
    };
    for (const Case& c : cases) {
        for (int bound_depth_below : {0, 1}) {
            root(BACK_RANK_ROOT);
            for (int i = 0; i < c.ply; ++i)
                play(TO_THE_MATE[i]);
            set_up_singular_mate(move("a1a8"), c.depth + c.extension - 2 - bound_depth_below);
            // Below the lowered betas of the exclusion searches: no null move.
            const Score beta = 0;
            set_eval(beta - 3 * c.depth - 100);
            const Score v = search(Kind::Cut, beta, c.depth);
            if (bound_depth_below == 0)
                EXPECT_EQ(beta - 1, v) << "ply " << c.ply << " depth " << c.depth;
            else
                EXPECT_EQ(MATE - c.ply - 1, v) << "ply " << c.ply << " depth " << c.depth;
        }
    }
}

// In check from the queen, White takes it with mate; Ra8+ Qb8+ before it
// (and two pawn moves before those) bring the node to ply 0, 2 or 4.
const char* const CHECK_MATE_ROOT[] = {"Rq5k/6pp/8/8/8/8/8/1K6 w - - 0 1",
                                       "7k/R1q3pp/8/8/8/8/8/1K6 w - - 0 1",
                                       "7k/R1q3pp/p7/8/8/8/7P/1K6 w - - 0 1"};
const char* const TO_THE_CHECK[] = {"h2h3", "a6a5", "a7a8", "c7b8"};

TEST_P(ZeroWindowRules, InCheckASingularHashMoveThatChecksIsSearchedAtDepthPlusExtensionMinus2) {
    struct Case {
        int ply, depth, extension;
    };
    const Case cases[] = {{0, 16, 4}, {2, 16, 4}, {4, 16, 3}, {4, 18, 3}, {4, 32, 4}};
    for (const Case& c : cases) {
        for (int bound_depth_below : {0, 1}) {
            root(CHECK_MATE_ROOT[c.ply / 2]);
            for (int i = 4 - c.ply; i < 4; ++i)
                play(TO_THE_CHECK[i]);
            set_up_singular_mate(move("a8b8"), c.depth + c.extension - 2 - bound_depth_below);
            const Score v = search(Kind::CutCheck, 0, c.depth);
            if (bound_depth_below == 0)
                EXPECT_EQ(-5000, v) << "ply " << c.ply << " depth " << c.depth;
            else
                EXPECT_EQ(MATE - c.ply - 1, v) << "ply " << c.ply << " depth " << c.depth;
        }
    }
}

// White attacks the pawn on g2, or no pawn; nothing can be captured or checked.
const std::string PAWN_ATTACKED = "7k/8/8/8/8/8/6p1/6K1 w - - 0 1";
const std::string PAWN_APART = "7k/8/8/8/8/6p1/8/6K1 w - - 0 1";

TEST_P(ZeroWindowRules, TheShallowNodeFarBelowBetaCountsTheVictimsItLeavesOut) {
    // Depth 2: pawns leave at beta >= eval + 139 (+125 when one is attacked),
    // minor pieces at eval + 464 (+300), rooks at eval + 664 (+200).
    struct Case {
        const std::string* fen;
        int gap; // beta - eval
        int raised;
    };
    const Case cases[] = {
        {&PAWN_ATTACKED, 139, 125}, {&PAWN_APART, 139, 0},      {&PAWN_ATTACKED, 463, 125},
        {&PAWN_ATTACKED, 464, 425}, {&PAWN_ATTACKED, 663, 425}, {&PAWN_ATTACKED, 664, 625},
        {&PAWN_APART, 664, 500},
    };
    for (const Case& c : cases) {
        root(*c.fen);
        const Score e = eval();
        EXPECT_EQ(e + c.raised, search(Kind::Low, e + c.gap, 2)) << "gap " << c.gap;
    }
}

// Not in check, and in check from the rook on a1.
const std::string ROOK_UP = "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1";
const std::string IN_CHECK = "6k1/5ppp/8/8/8/8/8/r6K w - - 0 1";

TEST_P(ZeroWindowRules, ATableCutLeavesTheHashMoveInTheMoveSlotExceptInTheShallowCheckNode) {
    struct Case {
        Kind kind;
        const std::string* fen;
        int depth;
        bool slot_written;
    };
    const Case cases[] = {
        {Kind::Cut, &ROOK_UP, 8, true},        {Kind::All, &ROOK_UP, 8, true},
        {Kind::Low, &ROOK_UP, 4, true},        {Kind::CutCheck, &IN_CHECK, 8, true},
        {Kind::AllCheck, &IN_CHECK, 8, true},  {Kind::ExcludeCheck, &IN_CHECK, 8, true},
        {Kind::LowCheck, &IN_CHECK, 4, false},
    };
    const Move before = make_move_code(A7, A6);
    for (const Case& c : cases) {
        root(*c.fen);
        const Move stored = move("h2h3");
        const Move excluded = move("h1g2");
        const uint64_t key =
            c.kind == Kind::ExcludeCheck ? exclusion_key_of(excluded) : current().hash_key;
        tt_store_lower(key, stored, 20, 600);
        next_move_slot() = before;
        EXPECT_EQ(600, search(c.kind, 100, c.depth, excluded)) << kind_name(c.kind);
        EXPECT_EQ(c.slot_written ? stored : before, next_move_slot()) << kind_name(c.kind);
    }
}

TEST_P(ZeroWindowRules, ATableCutInCheckRefreshesTheEntryAgeExceptInTheShallowNode) {
    const struct {
        Kind kind;
        int depth;
        bool refreshed;
    } cases[] = {
        {Kind::CutCheck, 8, true},
        {Kind::AllCheck, 8, true},
        {Kind::ExcludeCheck, 8, true},
        {Kind::LowCheck, 4, false},
    };
    for (const auto& c : cases) {
        for (bool upper : {false, true}) {
            root(IN_CHECK);
            const Move excluded = move("h1g2");
            const uint64_t key =
                c.kind == Kind::ExcludeCheck ? exclusion_key_of(excluded) : current().hash_key;
            if (upper)
                tt_store_upper(key, 20, -600);
            else
                tt_store_lower(key, 0, 20, 600);
            const uint8_t written = tt_age;
            tt_next_age();
            EXPECT_EQ(upper ? -600 : 600, search(c.kind, 100, c.depth, excluded));
            EXPECT_EQ(c.refreshed ? tt_age : written, search_root::find_entry(key)->age)
                << kind_name(c.kind) << (upper ? " upper" : " lower");
        }
    }
}

TEST_P(ZeroWindowRules, TheExclusionSearchTrustsAnUpperBoundWhateverItsNodeMark) {
    root(ROOK_UP);
    const Move excluded = move("d1d8");
    const uint64_t key = exclusion_key_of(excluded);
    // An upper bound marked as a cut node's, under the exclusion key.
    const uint64_t own_key = current().hash_key;
    current().hash_key = key;
    tt_store_upper_cut(20, -700);
    current().hash_key = own_key;
    const Score v = position().white_to_move ? search_exclude<White>(100, 8, excluded)
                                             : search_exclude<Black>(100, 8, excluded);
    EXPECT_EQ(-700, v);
}

// White Kh1 stepped there from g1, and Nf2+ leaves Kg1 as the only evasion.
const std::string BEFORE_REVERSE = "k7/8/8/8/8/3n4/r7/6K1 w - - 0 1";

TEST_P(ZeroWindowRules, InCheckGoingStraightBackScoresAsADrawWhenBetaIsPositive) {
    const struct {
        Kind kind;
        int depth;
    } nodes[] = {{Kind::CutCheck, 8}, {Kind::AllCheck, 8}, {Kind::LowCheck, 4}};
    for (const auto& n : nodes) {
        for (Score beta : {50, 0}) {
            root(BEFORE_REVERSE);
            play("g1h1");
            play("d3f2");
            const Score v = search(n.kind, beta, n.depth);
            if (beta > 0)
                EXPECT_EQ(0, v) << kind_name(n.kind);
            else
                EXPECT_LT(v, 0) << kind_name(n.kind) << ": searched, a rook and a knight down";
        }
    }
}

// Both blocks of the rook's check lose the knight (exchange test).
const std::string LOSING_BLOCKS = "6k1/8/8/8/8/2N5/5PPP/r5K1 w - - 0 1";

TEST_P(ZeroWindowRules, TheShallowCheckNodeSkipsLosingBlocksOnlyAwayFromTheMateScores) {
    struct Case {
        Score beta;
        bool as_hash_move;
        bool skipped;
    };
    const Case cases[] = {
        {-24999, false, true},
        {-25000, false, false},
        {0, false, true},
        {0, true, false}, // the hash move is searched
    };
    for (const Case& c : cases) {
        root(LOSING_BLOCKS);
        if (c.as_hash_move) tt_store_lower(current().hash_key, move("c3d1"), 1, -MATE);
        const Score v = search(Kind::LowCheck, c.beta, 4);
        EXPECT_EQ(!c.skipped, colour_nodes()[White] + colour_nodes()[Black] > 0)
            << "beta " << c.beta;
        if (c.skipped) {
            EXPECT_EQ(c.beta - 1, v) << "beta " << c.beta << ": no mate is claimed";
        }
    }
}

TEST_P(ZeroWindowRules, TheShallowCheckNodeTestsForADrawBeforeTheScoreLimits) {
    root(IN_CHECK);
    current().reversible = 100;
    EXPECT_EQ(0, search(Kind::LowCheck, 30500, 4));
    EXPECT_EQ(0, search(Kind::LowCheck, -30500, 4));
    root(IN_CHECK);
    EXPECT_EQ(29999, search(Kind::LowCheck, 30500, 4));
}

INSTANTIATE_TEST_SUITE_P(BothSides, ZeroWindowRules, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& param_info) {
                             return param_info.param ? std::string("Black") : std::string("White");
                         });

// The 32-bit build's reduction, trunc(min(depth, max(8, 0.18 x depth + 3.1) +
// 0.1 x sqrt(c))) with c the margin clamped to 1..225 in double precision, at
// the margins and depths where the sum crosses a whole number.
TEST(NullMoveReduction32, FollowsItsFormulaWhereTheTruncationTurns) {
    if (!is_32bit_build) GTEST_SKIP() << "the 64-bit build reduces by 8 + min(margin, 96) / 32";
    struct Case {
        int margin, depth, reduction;
    };
    const Case cases[] = {
        {1, 10, 8},   {300, 10, 9},  {64, 28, 8},   {36, 28, 8},  {16, 30, 8},
        {196, 30, 9}, {225, 30, 10}, {300, 30, 10}, {121, 32, 9}, {1, 32, 8},
        {4, 30, 8},   {169, 36, 10}, {-50, 12, 8},  {225, 8, 8},  {225, 9, 9},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.reduction, null_move_reduction(c.margin, c.depth))
            << "margin " << c.margin << " depth " << c.depth;
}

} // namespace
