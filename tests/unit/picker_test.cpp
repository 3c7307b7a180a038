// The picker's stages on small positions, for White and for the mirrored
// Black twin: which move comes when, at which stage, and that every
// generated move comes exactly once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "movegen/captures.h"
#include "movegen/checks.h"
#include "movegen/move_list.h"
#include "movegen/picker.h"
#include "movegen/quiet.h"
#include "movegen/see.h"
#include "movegen_fixture.h"

namespace {

struct Picked {
    ScoredMove value;
    int32_t stage; // the picker's stage right after handing it out
};

// Every test is written for White; with Black it runs on the mirrored
// position with mirrored moves and ordering data.
class PickerStages : public testing::TestWithParam<Colour> {
  protected:
    void SetUp() override {
        reset_history_table();
        std::memset(gain_table(), 0, sizeof gain_table());
    }
    void TearDown() override {
        reset_history_table();
        std::memset(gain_table(), 0, sizeof gain_table());
    }

    bool black() const { return GetParam() == Black; }
    void fen(const std::string& text) {
        movegen_fixture::set_fen(black() ? movegen_fixture::mirror_fen(text) : text);
    }
    Move m(const char* text, Move kind = 0) const {
        const Move move = movegen_fixture::move(text, kind);
        return black() ? movegen_fixture::mirror_move(move) : move;
    }
    Square sq(Square white_square) const { return black() ? white_square ^ 56 : white_square; }
    PieceCode piece(PieceCode white_piece) const {
        return black() ? PieceCode(white_piece | BLACK_BIT) : white_piece;
    }
    void history(PieceCode white_piece, Square white_square, uint16_t value) {
        history_table()[piece(white_piece)][sq(white_square)] = value;
    }
    void gain(PieceCode white_piece, const char* move, int16_t value) {
        gain_table()[piece(white_piece)][m(move) & 0xfff] = value;
    }
    Bitboard their_pieces() const {
        return position().bitboards[black() ? WHITE_OCCUPANCY : BLACK_OCCUPANCY];
    }
    Bitboard their(PieceCode white_piece) const {
        return position().bitboards[black() ? white_piece : white_piece | BLACK_BIT];
    }

    ScoredMove next(MovePicker& p) const {
        return black() ? next_move_black(p) : next_move_white(p);
    }
    // Runs the picker dry, then checks that it stays dry and keeps its stage.
    std::vector<Picked> drain(MovePicker& p) const {
        std::vector<Picked> out;
        while (const ScoredMove v = next(p)) {
            out.push_back({v, p.stage});
            if (out.size() > 2 * MOVE_LIST_CAPACITY) break;
        }
        const int32_t final_stage = p.stage;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(next(p), 0u);
        EXPECT_EQ(p.stage, final_stage);
        return out;
    }

    // The generators' own lists, as the picker will see them.
    std::vector<ScoredMove> generated(std::function<ScoredMove*(ScoredMove*)> gen) const {
        static MoveList list;
        ScoredMove* end = gen(list.begin());
        return std::vector<ScoredMove>(list.begin(), end);
    }
    std::vector<ScoredMove> captures(Bitboard targets) const {
        return generated([&](ScoredMove* l) {
            return black() ? generate_captures_black(l, targets)
                           : generate_captures_white(l, targets);
        });
    }
    std::vector<ScoredMove> quiets() const {
        return generated([&](ScoredMove* l) {
            return black() ? generate_quiet_black(l) : generate_quiet_white(l);
        });
    }
    std::vector<ScoredMove> checks(Bitboard targets) const {
        return generated([&](ScoredMove* l) {
            return black() ? generate_checks_black(l, targets) : generate_checks_white(l, targets);
        });
    }
    bool see(ScoredMove v) const {
        return black() ? see_black(Move(v & MOVE_MASK)) : see_white(Move(v & MOVE_MASK));
    }
};

std::vector<uint32_t> moves_of(const std::vector<Picked>& picked) {
    std::vector<uint32_t> out;
    for (const Picked& p : picked)
        out.push_back(p.value & MOVE_MASK);
    return out;
}
std::vector<uint32_t> moves_of(const std::vector<ScoredMove>& list) {
    std::vector<uint32_t> out;
    for (ScoredMove v : list)
        out.push_back(v & MOVE_MASK);
    return out;
}
std::vector<uint32_t> sorted(std::vector<uint32_t> v) {
    std::sort(v.begin(), v.end());
    return v;
}
std::vector<ScoredMove> descending(std::vector<ScoredMove> v) {
    std::sort(v.begin(), v.end(), std::greater<>());
    return v;
}
std::vector<ScoredMove> without(std::vector<ScoredMove> v, std::vector<uint32_t> drop) {
    std::erase_if(v, [&](ScoredMove e) {
        return std::find(drop.begin(), drop.end(), e & MOVE_MASK) != drop.end();
    });
    return v;
}

// White: Kh1 Qd1 Ra1, pawns c3 h2. Black: Ke8, knights b4 f3, pawns a5 c5
// d4 g4. Captures by value: cxb4 (gains), Qxf3 (knight defended by the g4
// pawn: deferred), cxd4 (even trade), Rxa5 (loses nothing), Qxd4 (pawn
// defended by c5: deferred).
const char* const CAPTURES = "4k3/8/8/p1p5/1n1p2p1/2P2n2/7P/R2Q3K w - -";

TEST_P(PickerStages, NormalModeStageOrder) {
    fen(CAPTURES);
    current().killer1 = m("d1d3");
    current().killer2 = m("d1b3");
    history(W_ROOK, A4, 0x9000);
    history(W_KING, G2, 0x4000);
    history(W_PAWN, C4, 0x3000);

    MovePicker p;
    p.start_normal(m("h2h3"));
    const std::vector<Picked> picked = drain(p);

    const std::vector<uint32_t> head = {m("h2h3"), m("c3b4"), m("c3d4"),
                                        m("a1a5"), m("d1d3"), m("d1b3")};
    const std::vector<int32_t> head_stages = {PICK_CAPTURES_GEN,  PICK_GOOD_CAPTURES,
                                              PICK_GOOD_CAPTURES, PICK_GOOD_CAPTURES,
                                              PICK_TRY_KILLER2,   PICK_QUIETS_GEN};
    ASSERT_GT(picked.size(), head.size() + 2);
    for (size_t i = 0; i < head.size(); ++i) {
        EXPECT_EQ(picked[i].value & MOVE_MASK, head[i]) << i;
        EXPECT_EQ(picked[i].stage, head_stages[i]) << i;
    }
    // Captures keep their score bits.
    EXPECT_EQ(picked[1].value, 0xb8200000u | m("c3b4"));

    // Then every other quiet move, best history first...
    const std::vector<ScoredMove> expected_quiets =
        descending(without(quiets(), {m("h2h3"), m("d1d3"), m("d1b3")}));
    ASSERT_EQ(picked.size(), head.size() + expected_quiets.size() + 2);
    for (size_t i = 0; i < expected_quiets.size(); ++i) {
        EXPECT_EQ(picked[head.size() + i].value, expected_quiets[i]) << i;
        EXPECT_EQ(picked[head.size() + i].stage, PICK_QUIETS) << i;
    }
    EXPECT_EQ(expected_quiets[0] & MOVE_MASK, m("a1a4"));
    EXPECT_EQ(expected_quiets[1] & MOVE_MASK, m("h1g2"));

    // ...and last the deferred captures in the order they were set aside.
    const Picked& bad1 = picked[picked.size() - 2];
    const Picked& bad2 = picked[picked.size() - 1];
    EXPECT_EQ(bad1.value & MOVE_MASK, m("d1f3"));
    EXPECT_EQ(bad2.value & MOVE_MASK, m("d1d4"));
    EXPECT_EQ(bad1.stage, PICK_BAD_CAPTURES);
    EXPECT_EQ(bad2.stage, PICK_BAD_CAPTURES);
    EXPECT_EQ(p.stage, PICK_BAD_CAPTURES); // a node that ran out in normal mode

    // Nothing lost, nothing twice.
    std::vector<uint32_t> all = moves_of(captures(their_pieces()));
    for (uint32_t q : moves_of(quiets()))
        all.push_back(q);
    EXPECT_EQ(sorted(moves_of(picked)), sorted(all));
}

TEST_P(PickerStages, CapturingHashMoveComesFirstAndOnlyOnce) {
    fen(CAPTURES);
    MovePicker p;
    p.start_normal(m("d1d4")); // a losing capture: first anyway, never deferred
    const std::vector<Picked> picked = drain(p);
    const std::vector<uint32_t> got = moves_of(picked);
    ASSERT_FALSE(picked.empty());
    EXPECT_EQ(picked[0].value, m("d1d4"));
    EXPECT_EQ(std::count(got.begin(), got.end(), m("d1d4")), 1);
    EXPECT_EQ(got.back(), m("d1f3"));
}

TEST_P(PickerStages, HashMoveThatIsAlsoAKillerComesOnce) {
    fen(CAPTURES);
    current().killer1 = m("d1d3");
    current().killer2 = m("h1g2");
    MovePicker p;
    p.start_normal(m("d1d3"));
    const std::vector<uint32_t> got = moves_of(drain(p));
    EXPECT_EQ(got[0], m("d1d3"));
    EXPECT_EQ(std::count(got.begin(), got.end(), m("d1d3")), 1);
    // killer1 is skipped as the hash move; killer2 follows the captures.
    EXPECT_EQ(got[4], m("h1g2"));
    EXPECT_EQ(std::count(got.begin(), got.end(), m("h1g2")), 1);
}

TEST_P(PickerStages, InvalidHashMoveIsNotReturned) {
    fen(CAPTURES);
    MovePicker p;
    p.start_normal(m("d1h5")); // blocked by the f3 knight
    const std::vector<uint32_t> got = moves_of(drain(p));
    EXPECT_EQ(got[0], m("c3b4"));
    EXPECT_EQ(std::count(got.begin(), got.end(), m("d1h5")), 0);
}

TEST_P(PickerStages, KillersOntoOccupiedSquaresOrInvalidAreNotTriedEarly) {
    fen(CAPTURES);
    // The queen's quiet move d1-d4 of a sibling is a capture here; a2-a4
    // needs a pawn on a2.
    current().killer1 = m("d1d4");
    current().killer2 = m("a2a4");
    history(W_ROOK, A4, 0x9000);
    MovePicker p;
    p.start_normal(0);
    const std::vector<Picked> picked = drain(p);
    const std::vector<uint32_t> got = moves_of(picked);
    // Good captures, then straight to the quiet moves.
    EXPECT_EQ(got[2], m("a1a5"));
    EXPECT_EQ(got[3], m("a1a4"));
    EXPECT_EQ(picked[3].stage, PICK_QUIETS);
    EXPECT_EQ(std::count(got.begin(), got.end(), m("a2a4")), 0);
    // The killer that became a capture still comes once, as a capture.
    EXPECT_EQ(std::count(got.begin(), got.end(), m("d1d4")), 1);
    EXPECT_EQ(got.back(), m("d1d4"));
}

TEST_P(PickerStages, WithoutCapturesOrKillersTheBestHistoryComesFirst) {
    fen("4k3/8/8/8/8/8/P7/R3K2R w KQ -");
    history(W_PAWN, A3, 0x1000);
    history(W_KING, G1, 0x7000); // short castling
    history(W_ROOK, H5, 0x6000);
    current().killer1 = m("b2b4"); // no pawn on b2
    MovePicker p;
    p.start_normal(0);
    const std::vector<Picked> picked = drain(p);
    ASSERT_FALSE(picked.empty());
    EXPECT_EQ(picked[0].value & MOVE_MASK, m("e1g1", MOVE_CASTLE));
    EXPECT_EQ(picked[0].stage, PICK_QUIETS);
    EXPECT_EQ(picked[1].value & MOVE_MASK, m("h1h5"));
    EXPECT_EQ(sorted(moves_of(picked)), sorted(moves_of(quiets())));
}

TEST_P(PickerStages, TacticalModeReturnsEveryCaptureThenTheChecks) {
    // CAPTURES with a White bishop on g2 that can take the f3 knight too,
    // and a knight on h5 that checks from g7 or by taking the f6 pawn. Only
    // the targets' captures come, the losing ones among them; the pawn is
    // no target, so Nxf6+ is a quiet check here.
    fen("4k3/8/5p2/p1p4N/1n1p2p1/2P2n2/6BP/R2Q3K w - -");
    MovePicker p;
    const Bitboard targets = their_pieces() & ~their(W_PAWN);
    const std::vector<uint32_t> quiet_checks = moves_of(checks(targets));
    ASSERT_FALSE(quiet_checks.empty());
    const uint32_t hash = quiet_checks[0];
    p.start_tactical(hash, targets);
    const std::vector<Picked> picked = drain(p);

    std::vector<ScoredMove> expected_captures = descending(captures(targets));
    ASSERT_EQ(picked.size(), 1 + expected_captures.size() + quiet_checks.size());
    EXPECT_EQ(picked[0].value, hash);
    EXPECT_EQ(picked[0].stage, PICK_TACTICAL_GEN);
    bool losing_capture_seen = false;
    for (size_t i = 0; i < expected_captures.size(); ++i) {
        EXPECT_EQ(picked[1 + i].value, expected_captures[i]);
        EXPECT_EQ(picked[1 + i].stage, PICK_TACTICAL_CAPTURES);
        if (!(expected_captures[i] & 0x300000) && !see(expected_captures[i]))
            losing_capture_seen = true;
    }
    EXPECT_TRUE(losing_capture_seen); // Qxf3 is not deferred here
    // The checks in generation order, the hash move not dropped.
    for (size_t i = 0; i < quiet_checks.size(); ++i) {
        EXPECT_EQ(picked[1 + expected_captures.size() + i].value, quiet_checks[i]);
        EXPECT_EQ(picked[1 + expected_captures.size() + i].stage, PICK_TACTICAL_CHECKS);
    }
    EXPECT_EQ(p.stage, PICK_TACTICAL_CHECKS);
    const std::vector<uint32_t> got = moves_of(picked);
    EXPECT_EQ(std::count(got.begin(), got.end(), m("c3d4")), 0); // a pawn: not a target
    EXPECT_EQ(std::count(got.begin(), got.end(), m("h5f6")), 1);
}

TEST_P(PickerStages, TacticalModeSkipsTheHashMoveAmongCaptures) {
    fen(CAPTURES);
    MovePicker p;
    p.start_tactical(m("c3d4"), their_pieces());
    const std::vector<uint32_t> got = moves_of(drain(p));
    EXPECT_EQ(got[0], m("c3d4"));
    EXPECT_EQ(std::count(got.begin(), got.end(), m("c3d4")), 1);
    // Queen takes a defended pawn comes among the captures, before any check.
    const std::vector<ScoredMove> all_captures = captures(their_pieces());
    EXPECT_EQ(got.size(), all_captures.size() + checks(their_pieces()).size());
    EXPECT_EQ(got[all_captures.size() - 1], m("d1d4"));
}

TEST_P(PickerStages, PositionalModeEndsWithTheGainMoves) {
    fen(CAPTURES);
    gain(W_ROOK, "a1a4", 80);
    gain(W_KING, "h1g2", 40); // the threshold itself is enough
    gain(W_PAWN, "h2h3", 39);
    MovePicker p;
    p.start_positional(0, 40);
    const std::vector<Picked> picked = drain(p);
    const std::vector<ScoredMove> all_captures = descending(captures(their_pieces()));
    const std::vector<ScoredMove> all_checks = checks(their_pieces());
    ASSERT_EQ(picked.size(), all_captures.size() + all_checks.size() + 2);
    for (size_t i = 0; i < all_captures.size(); ++i) {
        EXPECT_EQ(picked[i].value, all_captures[i]);
        EXPECT_EQ(picked[i].stage, PICK_POSITIONAL_CAPTURES);
    }
    for (size_t i = 0; i < all_checks.size(); ++i) {
        EXPECT_EQ(picked[all_captures.size() + i].value, all_checks[i]);
        EXPECT_EQ(picked[all_captures.size() + i].stage, PICK_POSITIONAL_CHECKS);
    }
    const size_t g = all_captures.size() + all_checks.size();
    EXPECT_EQ(picked[g].value, (80u << 16) | m("a1a4"));
    EXPECT_EQ(picked[g + 1].value, (40u << 16) | m("h1g2"));
    EXPECT_EQ(picked[g].stage, PICK_GAIN_MOVES);
    EXPECT_EQ(picked[g + 1].stage, PICK_GAIN_MOVES);
    EXPECT_EQ(p.stage, PICK_GAIN_MOVES);
}

TEST_P(PickerStages, PositionalModeWithAThresholdAboveEveryGain) {
    fen(CAPTURES);
    gain(W_ROOK, "a1a4", 80);
    MovePicker p;
    p.start_positional(m("h2h4"), 81);
    const std::vector<Picked> picked = drain(p);
    EXPECT_EQ(picked[0].value, m("h2h4"));
    EXPECT_EQ(picked.size(), 1 + captures(their_pieces()).size() + checks(their_pieces()).size());
    EXPECT_NE(picked.back().stage, PICK_GAIN_MOVES);
    EXPECT_EQ(p.stage, PICK_GAIN_MOVES);
}

TEST_P(PickerStages, PlainListInOrder) {
    fen(CAPTURES);
    MovePicker p;
    p.start_list();
    const ScoredMove list[] = {0x00010000u | m("h2h3"), 0xffff0000u | m("d1d4"), m("c3c4"), 0};
    std::copy(std::begin(list), std::end(list), p.moves);
    const std::vector<Picked> picked = drain(p);
    ASSERT_EQ(picked.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(picked[i].value, list[i]);
        EXPECT_EQ(picked[i].stage, PICK_LIST);
    }
}

TEST_P(PickerStages, StagesOutsideTheModesReturnNothing) {
    fen(CAPTURES);
    for (int32_t stage : {17, 100, -1}) {
        MovePicker p;
        p.start_normal(m("h2h3"));
        p.stage = stage;
        EXPECT_EQ(next(p), 0u) << stage;
    }
}

// Crowded boards: every generated move once, whatever the mix of deferred
// captures and quiet moves.
TEST_P(PickerStages, CrowdedBoardsLoseNothing) {
    for (const char* crowded : {
             "QQQQQQQQ/pppppppp/QQQQQQQQ/pppppppp/8/8/8/K1k5 w - -",
             "qqqqqqqk/rrrrrrrr/8/QQQQQQQQ/QQQQQQQQ/8/8/K7 w - -",
             "r3k2r/pppqbppp/2np1n2/4p1B1/2B1P3/2NP1N2/PPPQ1PPP/R3K2R w KQkq -",
         }) {
        fen(crowded);
        MovePicker p;
        p.start_normal(0);
        const std::vector<uint32_t> got = moves_of(drain(p));
        std::vector<uint32_t> all = moves_of(captures(their_pieces()));
        for (uint32_t q : moves_of(quiets()))
            all.push_back(q);
        EXPECT_EQ(sorted(got), sorted(all)) << crowded;
    }
}

INSTANTIATE_TEST_SUITE_P(BothSides, PickerStages, testing::Values(White, Black),
                         [](const testing::TestParamInfo<Colour>& param_info) {
                             return std::string(param_info.param == White ? "White" : "Black");
                         });

} // namespace
