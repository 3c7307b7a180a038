// Zero-window searches in check and the exclusion searches: mate at every
// depth, the single evasion, a hash move that would castle out of check,
// the excluded move left out, and the exclusion search's own table key.
#include <gtest/gtest.h>

#include <algorithm>

#include "search_root.h"

namespace {

using board_fixture::move_code;
using namespace search_root;

template <Colour Us>
Score check_search(int kind, Score beta, int depth) {
    switch (kind) {
    case 0:
        return search_cut_check<Us>(beta, depth);
    case 1:
        return search_all_check<Us>(beta, depth);
    case 2:
        return search_low_check<Us>(beta, depth);
    default:
        return search_exclude_check<Us>(beta, depth, move_code("a2a3"));
    }
}
Score check_search(int kind, Score beta, int depth) {
    return position().white_to_move ? check_search<White>(kind, beta, depth)
                                    : check_search<Black>(kind, beta, depth);
}
const char* const check_search_name[] = {"cut", "all", "low", "exclude"};

Move side_move(const char* text, bool mirrored) {
    return mirrored ? mirror_move(move_code(text)) : move_code(text);
}
std::string side_fen(const char* fen, bool mirrored) {
    return mirrored ? mirror_fen(fen) : std::string(fen);
}

TEST(SearchCheck, AMatedSideGetsTheMateScoreOfItsPlyFromEveryCheckSearch) {
    for (bool mirrored : {false, true}) {
        for (int kind = 0; kind < 4; ++kind) {
            const int depths_deep[] = {7, 8, 16};
            const int depths_low[] = {1, 2, 7};
            for (int i = 0; i < 3; ++i) {
                const int depth = kind == 2 ? depths_low[i] : depths_deep[i];
                set_root(side_fen("7k/Q7/6K1/8/8/8/8/8 w - - 0 1", mirrored));
                play_in_tree(side_move("a7g7", mirrored));
                for (Score beta : {-500, 0, 500})
                    EXPECT_EQ(1 - MATE, check_search(kind, beta, depth))
                        << check_search_name[kind] << " depth " << depth << " beta " << beta;
            }
        }
    }
}

TEST(SearchCheck, TheSingleEvasionHoldsBetaAndIsStored) {
    // Back-rank check: only the rook capture saves White, and it wins a rook.
    for (bool mirrored : {false, true}) {
        for (int kind = 0; kind < 3; ++kind) {
            set_root(side_fen("6k1/5ppp/8/8/8/8/6PP/R3r2K w - - 0 1", mirrored));
            const int depth = kind == 2 ? 4 : 8;
            EXPECT_GE(check_search(kind, 200, depth), 200) << check_search_name[kind];
            const TransEntry* e = find_entry(current().hash_key);
            ASSERT_NE(nullptr, e) << check_search_name[kind];
            EXPECT_EQ(side_move("a1e1", mirrored), e->move) << check_search_name[kind];
            EXPECT_GT(e->lower_depth, 0);
        }
    }
}

TEST(SearchCheck, ShallowNodeClaimsNoMateAfterSkippingALosingInterposition) {
    // Bf1 is the only evasion and loses the bishop to Rxf1 mate. Near the
    // leaves it is skipped as a loss of material, and then the mate is not
    // proven: the node returns beta - 1. With beta down in the mate range
    // nothing is skipped: the interposition is searched and holds that beta.
    for (bool mirrored : {false, true}) {
        set_root(side_fen("6k1/5ppp/8/8/8/3B4/6PP/4r2K w - - 0 1", mirrored));
        EXPECT_EQ(-1, check_search(2, 0, 3));
        set_root(side_fen("6k1/5ppp/8/8/8/3B4/6PP/4r2K w - - 0 1", mirrored));
        EXPECT_GE(check_search(2, -26000, 3), -26000);
    }
}

// Depth of the deepest bound the table holds for the current position.
int stored_depth() {
    const TransEntry* e = find_entry(current().hash_key);
    return e ? std::max(e->lower_depth, e->upper_depth) : -1;
}

TEST(SearchCheck, EvasionsIntoPositionsWithMuchMaterialAreSearchedHalfAPlyDeeper) {
    // The single evasion takes a rook; afterwards the phase is 3 in the
    // first position and 22 in the second. The child's own table entry
    // tells the depth it was searched at.
    struct Case {
        int kind, depth, child_depth_low_phase;
    };
    const Case cases[] = {{2, 5, 3}, {1, 8, 6}, {0, 8, 6}};
    const char* fens[] = {"6k1/5ppp/8/8/8/8/6PP/R3r2K w - - 0 1",
                          "2bq2k1/1B3ppp/2n5/1N6/8/1Q6/R5PP/R3r2K w - - 0 1"};
    for (bool mirrored : {false, true}) {
        for (const Case& c : cases) {
            for (int f = 0; f < 2; ++f) {
                set_root(side_fen(fens[f], mirrored));
                const Move capture = side_move("a1e1", mirrored);
                // Beta at the score after the capture, so that the child
                // neither gives up at once nor stands pat.
                play_in_tree(capture);
                const Score after = -current().eval;
                if (position().white_to_move)
                    unmake_black(capture);
                else
                    unmake_white(capture);
                check_search(c.kind, after, c.depth);
                play_in_tree(capture);
                EXPECT_EQ(c.child_depth_low_phase + f, stored_depth())
                    << check_search_name[c.kind] << " phase case " << f;
            }
        }
    }
}

TEST(SearchCheck, AHashMoveThatCastlesOutOfCheckIsNotPlayed) {
    // The king on e1 is checked along the file; f1 and g1 are free and
    // unattacked, so e1-g1 passes the validity test. A table entry that
    // names it (a key collision) must not make the node castle.
    for (bool mirrored : {false, true}) {
        for (int kind = 0; kind < 3; ++kind) {
            set_root(side_fen("4r1k1/8/8/8/8/8/8/4K2R w K - 0 1", mirrored));
            const Move castle = mirrored ? Move(0x1f3e) : Move(0x1106);
            tt_store_lower(current().hash_key, castle, 1, -MATE);
            // Any evasion holds this beta, so the first one searched cuts off
            // and is stored with the depth of the search.
            const int depth = kind == 2 ? 3 : 8;
            EXPECT_GE(check_search(kind, -2000, depth), -2000);
            const TransEntry* e = find_lower_bound(current().hash_key, depth);
            ASSERT_NE(nullptr, e) << check_search_name[kind];
            EXPECT_NE(castle, e->move) << check_search_name[kind];
            EXPECT_NE(0, e->move) << check_search_name[kind];
        }
    }
}

TEST(SearchCheck, AtTheMatedScoreOnlyTheShallowNodeGoesOnAfterAScoreEqualToBeta) {
    // After Ra8+ Black, one ply from the root, would be mated at 1 - MATE,
    // and beta is that very score: each of the three king moves scores
    // exactly beta (the child's window lies beyond the score range). The
    // deep kinds cut off with the first one and store a lower bound; the
    // shallow node cuts off only above its best score, which starts at the
    // mated score, so it searches every evasion and stores an upper bound.
    struct Case {
        int kind, depth;
        bool lower_bound;
    };
    const Case cases[] = {{0, 8, true}, {1, 8, true}, {2, 2, false}};
    for (bool mirrored : {false, true}) {
        for (const Case& c : cases) {
            set_root(side_fen("4k3/8/8/8/8/8/8/R3K3 w - - 0 1", mirrored));
            play_in_tree(side_move("a1a8", mirrored));
            colour_nodes()[White] = colour_nodes()[Black] = 0;
            const Score beta = 1 - MATE;
            EXPECT_EQ(beta, check_search(c.kind, beta, c.depth)) << check_search_name[c.kind];
            const TransEntry* e = find_entry(current().hash_key);
            ASSERT_NE(nullptr, e) << check_search_name[c.kind];
            EXPECT_EQ(c.lower_bound, e->lower_depth > 0) << check_search_name[c.kind];
            EXPECT_EQ(!c.lower_bound, e->upper_depth > 0) << check_search_name[c.kind];
            EXPECT_EQ(c.lower_bound ? 1u : 3u, colour_nodes()[White] + colour_nodes()[Black])
                << check_search_name[c.kind];
        }
    }
}

TEST(SearchExclude, TheExcludedMoveIsLeftOut) {
    // Only the rook capture of the queen keeps White level.
    for (bool mirrored : {false, true}) {
        set_root(side_fen("4k3/8/8/3q4/8/8/3R4/4K3 w - - 0 1", mirrored));
        const Move win = side_move("d2d5", mirrored), other = side_move("e1f1", mirrored);
        auto exclude = [&](Score beta, Move m) {
            return mirrored ? search_exclude<Black>(beta, 8, m) : search_exclude<White>(beta, 8, m);
        };
        EXPECT_LT(exclude(0, win), 0);
        EXPECT_GE(exclude(0, other), 0);
    }
}

TEST(SearchExclude, AnOnlyMoveExcludedGivesBetaMinusOneOrTheMateScoreInCheck) {
    for (bool mirrored : {false, true}) {
        // Black's pawn push is his only legal move; not in check.
        const Move push = side_move("a3a2", mirrored);
        for (Score beta : {-2000, 100, 2000}) {
            set_root(side_fen("k7/2Q5/8/8/8/p7/8/7K b - - 0 1", mirrored));
            const Score v = mirrored ? search_exclude<White>(beta, 8, push)
                                     : search_exclude<Black>(beta, 8, push);
            EXPECT_EQ(beta - 1, v) << "beta " << beta;
        }
        // In check with the single evasion excluded nothing is left: mated.
        set_root(side_fen("6k1/5ppp/8/8/8/8/6PP/R3r2K w - - 0 1", mirrored));
        const Move capture = side_move("a1e1", mirrored);
        const Score v = mirrored ? search_exclude_check<Black>(0, 8, capture)
                                 : search_exclude_check<White>(0, 8, capture);
        EXPECT_EQ(-MATE, v);
    }
}

TEST(SearchExclude, ResultsGoUnderAKeyOfTheExcludedMove) {
    set_root("4k3/8/8/3q4/8/8/3R4/4K3 w - - 0 1");
    const Move win = move_code("d2d5"), other = move_code("e1f1");
    const uint64_t key = current().hash_key;
    EXPECT_NE(key, exclusion_key<White>(win));
    EXPECT_NE(exclusion_key<White>(win), exclusion_key<White>(other));
    EXPECT_NE(exclusion_key<White>(win), exclusion_key<Black>(win));

    search_exclude<White>(0, 8, win);
    EXPECT_EQ(nullptr, find_entry(key)) << "nothing under the position's own key";
    const TransEntry* e = find_entry(exclusion_key<White>(win));
    ASSERT_NE(nullptr, e);
    EXPECT_EQ(8, e->upper_depth);
    EXPECT_EQ(-1, e->upper_value);

    // The same search again is answered from its entry.
    const uint64_t nodes = total_nodes();
    EXPECT_EQ(-1, search_exclude<White>(0, 8, win));
    EXPECT_EQ(nodes, total_nodes());
}

} // namespace
