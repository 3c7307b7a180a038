// Zero-window searches of cut, all and shallow nodes: mates, stalemate,
// draws, the table flag rules, the null-move reduction and the stack guard.
// Every position also runs mirrored.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "search/nonpv_node.h"
#include "search_fixture.h"

using namespace search_fixture;

namespace {

// Starts searches directly at one kind of node, without the driver, and compares the returned
// value with one worked out from the position. A test sets a root, alters the ply stack, key
// history or table by hand where the case needs it, and mostly chooses beta relative to the static
// score, so that expectations do not depend on exact evaluation numbers. The root must come first,
// since eval(), the alterations and the table stores work on the current position. The repetition
// and null-move reduction tests call their rule functions without searching.
const std::string MATE_IN_ONE = "6k1/5ppp/8/8/8/8/1q3PPP/3R2K1 w - - 0 1";   // Rd8#
const std::string MATE_IN_TWO = "2r3k1/5ppp/8/8/8/8/3R1PPP/3R2K1 w - - 0 1"; // Rd8+ Rxd8 Rxd8#
// The queen on g3 covers g1, g2 and h2, so the lone king has no move. A real search gives 0, far
// from the static score of a side that is a queen down, so the two results cannot be confused.
const std::string STALEMATE = "k7/8/8/8/8/6q1/8/7K w - - 0 1";
const std::string ROOK_UP = "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1";

// Returns the first entry of the bucket whose lock matches, or nullptr if none does. A caller that
// reads through the pointer unchecked must know that the entry was stored.
const TransEntry* find_entry(uint64_t key) {
    const TransEntry* bucket = tt_bucket(key);
    for (int i = 0; i < TT_BUCKET; ++i)
        if (bucket[i].lock == tt_lock(key)) return &bucket[i];
    return nullptr;
}

class NonPvSearch : public testing::TestWithParam<bool> {
  protected:
    // Scores are seen from the side to move, so the same expected numbers serve the mirrored run.
    void root(const std::string& fen) { set_root(GetParam() ? mirrored_fen(fen) : fen); }
    static Score eval() { return current().eval; }
};

TEST_P(NonPvSearch, FindsShortMates) {
    struct Case {
        const std::string* fen;
        Node node;
        int depth;
        Score expected;
    };
    // A mate scores MATE less the plies needed to reach it: one ply for Rd8 gives MATE - 1, and
    // three plies for a mate in two give MATE - 3.
    const Case cases[] = {
        {&MATE_IN_ONE, Node::Cut, 8, MATE - 1}, {&MATE_IN_ONE, Node::All, 8, MATE - 1},
        {&MATE_IN_ONE, Node::Low, 4, MATE - 1}, {&MATE_IN_TWO, Node::Cut, 8, MATE - 3},
        {&MATE_IN_TWO, Node::All, 8, MATE - 3},
    };
    for (const Case& c : cases) {
        root(*c.fen);
        // The mate score lies far above beta, which is only 200 over the static score, so this
        // also requires the node to return the value it found and not just beta.
        EXPECT_EQ(c.expected, run(c.node, eval() + 200, c.depth)) << node_name(c.node);
    }
}

TEST_P(NonPvSearch, StalemateScoresZeroInNormalMode) {
    struct Case {
        Node node;
        int depth;
        int beta_above_eval;
        bool draw; // otherwise the node's fail-low value
    };
    const Case cases[] = {
        {Node::Cut, 8, 1, true}, {Node::All, 8, 1, true},     {Node::Low, 4, 1, true},
        {Node::Low, 2, 1, true}, {Node::Cut, 8, 1000, false}, {Node::All, 8, 1000, false},
    };
    for (const Case& c : cases) {
        root(STALEMATE);
        // One point above the static score of a side a queen down, beta is still well below 0, so
        // the draw score fails high.
        const Score beta = eval() + c.beta_above_eval;
        // Far below beta the picker runs in tactical mode, which cannot tell
        // stalemate from a lack of captures.
        EXPECT_EQ(c.draw ? 0 : beta - 1, run(c.node, beta, c.depth)) << node_name(c.node);
    }
}

// The root position repeated four plies back (reversible 4).
void repeat_root() {
    // Slot 4 is the top and belongs to the root, so slot 0 is four plies back and a reversible
    // count of 4 just reaches it. The other slots get filler keys, so no nearer repetition can be
    // found.
    current().reversible = 4;
    key_history_top() = 4;
    for (int i = 1; i <= 4; ++i)
        key_history()[i] = 0x1111 * uint64_t(i);
    key_history()[0] = current().hash_key;
}

TEST_P(NonPvSearch, RepeatedOrFiftyMovePositionsScoreZero) {
    const Node nodes[] = {Node::QSearch, Node::QSearchPv, Node::Cut, Node::All, Node::Low};
    for (Node n : nodes) {
        root(ROOK_UP);
        repeat_root();
        // The zero-window nodes ignore alpha and search (beta - 1, beta). Both bounds lie below
        // the static score of a side a rook up, so 0 can only come from the draw rule, not from
        // the material.
        EXPECT_EQ(0, run_pv(n, eval() - 100, eval() - 50, n == Node::Low ? 4 : 8)) << node_name(n);
        root(ROOK_UP);
        // The count is in half moves, so fifty moves by both sides make 100.
        current().reversible = 100;
        EXPECT_EQ(0, run_pv(n, eval() - 100, eval() - 50, n == Node::Low ? 4 : 8)) << node_name(n);
    }
}

TEST(RepetitionRule, ComparesEvenDistancesFromFourWithinTheReversibleCount) {
    struct Case {
        int distance, reversible, top;
        bool repeated;
    };
    // Distance 2 is too near, 5 is odd, and 4 with a reversible count of 3 lies beyond the last
    // irreversible move. With top 4 the match sits in slot 0 and still counts. With top 5 a
    // distance of 6 would fall below slot 0, so no key is planted and none may be found.
    const Case cases[] = {
        {2, 10, 10, false}, {4, 10, 10, true},  {4, 3, 10, false}, {6, 5, 10, false},
        {6, 6, 10, true},   {5, 10, 10, false}, {4, 10, 4, true},  {6, 10, 5, false},
    };
    PlyState* saved = position().ply_state;
    position().ply_state = &ply_stack()[ROOT_RECORD];
    for (const Case& c : cases) {
        current().hash_key = 0xfeedbeef12345678ULL;
        current().reversible = uint8_t(c.reversible);
        key_history_top() = c.top;
        // The filler runs from 1 to 11 at most and never equals the planted key, so a match can
        // only come from the slot set below.
        for (int i = 0; i <= c.top; ++i)
            key_history()[i] = uint64_t(i) + 1;
        if (c.distance <= c.top) key_history()[c.top - c.distance] = current().hash_key;
        EXPECT_EQ(c.repeated, is_repetition())
            << "distance " << c.distance << " reversible " << c.reversible;
    }
    // The position and the history are global, so later tests would otherwise inherit this setup.
    position().ply_state = saved;
    key_history_top() = 0;
}

TEST_P(NonPvSearch, ShallowNodeFarBelowBetaFailsLowBeforeTheDrawTests) {
    root(ROOK_UP);
    repeat_root();
    // The result is beta - 1 although the root is a repetition, which would score 0 if the draw
    // test came first.
    EXPECT_EQ(eval() + 1199, run(Node::Low, eval() + 1200, 4));
}

TEST_P(NonPvSearch, TableBoundsObeyTheNodeTypeFlags) {
    // The stalemated side has no piece, so a lower bound needs a move to count.
    const Move some_move = make_move_code(A2, A3); // never valid here
    struct Case {
        const char* what;
        int store; // 0 lower_all, 1 upper_cut, 2 plain lower with move, 3 plain lower without
        Node node;
        bool cuts;
    };
    const Case cases[] = {
        {"all-node lower bound at a cut node", 0, Node::Cut, false},
        {"all-node lower bound at an all node", 0, Node::All, true},
        {"cut-node upper bound at an all node", 1, Node::All, false},
        {"cut-node upper bound at a cut node", 1, Node::Cut, true},
        {"lower bound with a move", 2, Node::Cut, true},
        {"lower bound with a move", 2, Node::All, true},
        {"lower bound without a move, no pieces", 3, Node::Cut, false},
        {"lower bound without a move, no pieces", 3, Node::All, false},
    };
    for (const Case& c : cases) {
        root(STALEMATE);
        const Score beta = eval() + 1;
        // With beta just above the score of a side a queen down, 500 is over it and -2000 under
        // it, so either bound would decide the node if its flags allow. The stored depth of 10
        // also covers the 8 searched.
        const Score lower = 500, upper = -2000;
        if (c.store == 0) tt_store_lower_all(some_move, 10, lower);
        if (c.store == 1) tt_store_upper_cut(10, upper);
        if (c.store == 2) tt_store_lower(current().hash_key, some_move, 10, lower);
        if (c.store == 3) tt_store_lower(current().hash_key, 0, 10, lower);
        // Makes the stored entry one age old, so that finding the current age in it afterwards
        // proves that the probe wrote it.
        tt_next_age();
        const Score stored = c.store == 1 ? upper : lower;
        // A refused bound leaves the node to search, and the stalemate then gives 0, which differs
        // from both stored values.
        EXPECT_EQ(c.cuts ? stored : 0, run(c.node, beta, 8)) << c.what << ", " << node_name(c.node);
        if (c.cuts) {
            EXPECT_EQ(tt_age, find_entry(current().hash_key)->age) << "age refreshed";
        }
    }
}

TEST(NullMoveReduction, GrowsWithTheMarginAboveBeta) {
    struct Case {
        int margin, depth, reduction64, reduction32;
    };
    // The 64-bit values fit 8 plus one for each full 32 points of margin, at most 3: 95 gives 10,
    // while 96 and 500 give 11. The 32-bit values depend on depth as well: margin 500 at depth 20
    // gives 9, but margin 100 at depth 40 gives 11.
    const Case cases[] = {
        {31, 20, 8, 8}, {95, 20, 10, 8},   {96, 20, 11, 8},   {500, 20, 11, 9},
        {0, 8, 8, 8},   {100, 40, 11, 11}, {225, 60, 11, 15},
    };
    for (const Case& c : cases)
        EXPECT_EQ(is_32bit_build ? c.reduction32 : c.reduction64,
                  null_move_reduction(c.margin, c.depth))
            << "margin " << c.margin << " depth " << c.depth;
}

// Everything from the first record above the node to the end of the stack.
struct StackTail {
    int first;
    // Sized for the whole stack because first is known only at run time; only the leading
    // PLY_STACK_SIZE - first records are filled and compared.
    unsigned char bytes[sizeof(PlyState) * PLY_STACK_SIZE];
    explicit StackTail(int first_record) : first(first_record) {
        // Constructing this overwrites the live stack from first upward, so the root must already
        // be in place below it. The pattern makes a stray write show up even where the record held
        // zeros before.
        std::memset(&ply_stack()[first], 0xa5, sizeof(PlyState) * (PLY_STACK_SIZE - first));
        std::memcpy(bytes, &ply_stack()[first], sizeof(PlyState) * (PLY_STACK_SIZE - first));
    }
    bool untouched() const {
        return std::memcmp(bytes, &ply_stack()[first],
                           sizeof(PlyState) * (PLY_STACK_SIZE - first)) == 0;
    }
};

// Moves the evaluated root (and the record below it) up to record r.
void move_root_to(int r) {
    ply_stack()[r] = ply_stack()[ROOT_RECORD];
    ply_stack()[r - 1] = ply_stack()[ROOT_RECORD - 1];
    // The records are only copied, so moving this pointer is what makes the node start at r.
    position().ply_state = &ply_stack()[r];
}

TEST_P(NonPvSearch, AtTheLastRecordsNodesAnswerWithTheStaticScore) {
    const Node nodes[] = {Node::QSearch, Node::QSearchCheck, Node::QSearchPv, Node::QSearchPvCheck,
                          Node::Cut,     Node::All,          Node::Low};
    for (Node n : nodes) {
        // The record a move would fill is the last one but one: no move.
        root(MATE_IN_ONE);
        move_root_to(PLY_STACK_SIZE - 2);
        StackTail tail(PLY_STACK_SIZE - 1);
        // White could mate at once, so getting the plain static score back shows that no move was
        // tried.
        EXPECT_EQ(eval(), run_pv(n, eval() - 1, eval() + 1, n == Node::Low ? 4 : 8))
            << node_name(n);
        EXPECT_TRUE(tail.untouched()) << node_name(n);

        // The key history full: no move either.
        root(MATE_IN_ONE);
        key_history_top() = KEY_HISTORY_SIZE - 1;
        // The root's key goes into the last slot, as a game of that length would have left it. The
        // ply stack has plenty of room here, so only the full history can stop the node.
        key_history()[key_history_top()] = current().hash_key;
        StackTail above_root(ROOT_RECORD + 1);
        EXPECT_EQ(eval(), run_pv(n, eval() - 1, eval() + 1, n == Node::Low ? 4 : 8))
            << node_name(n);
        EXPECT_TRUE(above_root.untouched()) << node_name(n);
        key_history_top() = 0;

        // One record lower the node searches, its children do not (the
        // position is not in check: the in-check searches are left out).
        if (n == Node::QSearchCheck || n == Node::QSearchPvCheck) continue;
        root(MATE_IN_ONE);
        move_root_to(PLY_STACK_SIZE - 3);
        // The node sits at PLY_STACK_SIZE - 3 and its children fill the next record, which may
        // change. Only the last record, which a grandchild would need, is watched.
        StackTail above_child(PLY_STACK_SIZE - 1);
        const int top = key_history_top();
        run_pv(n, eval() - 1, eval() + 200, n == Node::Low ? 4 : 8);
        EXPECT_TRUE(above_child.untouched()) << node_name(n);
        EXPECT_EQ(top, key_history_top());
        // The value of this search is not checked, only that its moves were taken back on both
        // stacks.
        EXPECT_EQ(&ply_stack()[PLY_STACK_SIZE - 3], position().ply_state);
    }
    // The stack is global, and the 0xa5 filler would otherwise reach later tests.
    std::memset(ply_stack(), 0, sizeof ply_stack());
}

TEST_P(NonPvSearch, DeepSearchesLeaveThePositionAsTheyFoundIt) {
    const char* fens[] = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1",
    };
    struct Case {
        Node node;
        int depth;
        int beta_above_eval;
    };
    // The beta offsets range from 50 below the static score to 400 above it, so that moves are
    // made and taken back in nodes with different prospects of a cutoff.
    const Case cases[] = {{Node::Cut, 16, 0},   {Node::Cut, 12, 300}, {Node::All, 12, -50},
                          {Node::All, 12, 400}, {Node::Low, 7, 0},    {Node::Low, 3, 100}};
    for (const char* fen : fens) {
        for (const Case& c : cases) {
            root(fen);
            const board_fixture::BoardSnapshot before = board_fixture::BoardSnapshot::take();
            const Score v = run(c.node, eval() + c.beta_above_eval, c.depth);
            EXPECT_LE(-MATE, v) << fen << " " << node_name(c.node);
            EXPECT_GE(MATE, v) << fen << " " << node_name(c.node);
            const PlyState record = current();
            // Killers are the node's own bookkeeping; everything else must be back.
            board_fixture::BoardSnapshot expected = before;
            expected.record.killer1 = record.killer1;
            expected.record.killer2 = record.killer2;
            // Taking the value found after the search removes this field from the comparison, just
            // like the killers.
            expected.record.saved_flags = record.saved_flags;
            board_fixture::expect_same_board(expected);
        }
    }
}

TEST_P(NonPvSearch, PassedPawnsForTheExtensionsLookAtTheSquaresAhead) {
    const struct {
        const char* fen; // the White pawn on e5, a5 or h5
        Square pawn;
        bool passed;
    } cases[] = {
        {"4k3/8/8/4P3/8/8/8/4K3 w - - 0 1", E5, true},
        {"4k3/8/3p4/4P3/8/8/8/4K3 w - - 0 1", E5, false}, // beside, in front
        {"4k3/4p3/8/4P3/8/8/8/4K3 w - - 0 1", E5, false}, // same file
        {"4k3/8/8/4P3/5p2/8/8/4K3 w - - 0 1", E5, true},  // beside, behind
        {"4k3/8/8/3pP3/8/8/8/4K3 w - - 0 1", E5, true},   // level with it
        {"4k3/8/6p1/4P3/8/8/8/4K3 w - - 0 1", E5, true},  // two files away
        {"4k3/8/1p6/P7/8/8/8/4K3 w - - 0 1", A5, false},
        {"4k3/8/7p/P7/8/8/8/4K3 w - - 0 1", A5, true}, // no wrap to the h-file
        {"4k3/6p1/8/7P/8/8/8/4K3 w - - 0 1", H5, false},
        {"4k3/8/p7/7P/8/8/8/4K3 w - - 0 1", H5, true}, // no wrap to the a-file
    };
    for (const auto& c : cases) {
        root(c.fen);
        // The xor with 56 flips the rank and keeps the file, so e5 becomes e4, where the mirrored
        // position has its Black pawn.
        const bool passed =
            GetParam() ? is_passed_pawn<Black>(c.pawn ^ 56) : is_passed_pawn<White>(c.pawn);
        EXPECT_EQ(passed, c.passed) << c.fen;
    }
}

INSTANTIATE_TEST_SUITE_P(BothSides, NonPvSearch, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& param_info) {
                             // The name tells who plays the White side of the listed FENs. For the
                             // one FEN with Black to move, the run called Black therefore searches
                             // for White.
                             return param_info.param ? std::string("Black") : std::string("White");
                         });

} // namespace
