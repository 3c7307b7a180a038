/*
 * Checks the quiet-move generators entry by entry: move, history score, check flag, castling kind
 * and the order in which they are written. The fixture first fills the shared history table with
 * distinct values, then each test sets a position and reads the generated list back. Expected
 * scores are looked up in that same table, so a generator that reads a wrong row or column fails
 * the comparison. The table is global state and is put back after every test. Later tests filter
 * the list down to castling, checks or promotions, and the last one compares the dispatcher with
 * the two colour-specific generators.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "movegen/quiet.h"
#include "movegen_fixture.h"

using namespace movegen_fixture;

namespace {

// Distinct history values for every piece and square, restored afterwards,
// so that each entry's score shows which row and column it read.
class QuietTest : public testing::Test {
  protected:
    void SetUp() override {
        // Must come before the fill below, or the original values would be lost. The copy relies
        // on the table having the same 16 by 64 layout as saved_.
        std::memcpy(saved_, history_table(), sizeof saved_);
        for (int p = 0; p < 16; ++p)
            for (int s = 0; s < 64; ++s)
                history_table()[p][s] = uint16_t(p * 64 + s + 1);
    }
    void TearDown() override { std::memcpy(history_table(), saved_, sizeof saved_); }

    // Builds the expected score part of an entry: the history of the moving piece on its
    // destination square, shifted into the upper 16 bits. The move and its flags sit below it.
    static uint32_t h(PieceCode piece, const char* square_text) {
        return uint32_t(history_table()[piece][square(square_text)]) << 16;
    }

  private:
    uint16_t saved_[16][64];
};

std::vector<ScoredMove> white_quiet() { return entries(generate_quiet_white); }
std::vector<ScoredMove> black_quiet() { return entries(generate_quiet_black); }

// One position that reaches many rules: castling on the king side, single and double pawn steps, a
// push to g7 that checks h8, and a pawn on a7 that can promote by pushing or by taking on b8.
const char* const WHITE_FIXTURE = "1r5k/P7/6P1/8/8/8/4P2P/N3K2R w K - 0 1";

} // namespace

// Order matters: castling, pawn pushes by origin square with the double step before the single,
// then rook, king and knight moves by ascending target, and under-promotions last. These use the
// pawn's history and include captures on b8; queen promotions are absent.
TEST_F(QuietTest, WhiteWritesEachStepInOrder) {
    set_fen(WHITE_FIXTURE);
    expect_entries(white_quiet(), {
                                      {"e1g1", h(W_KING, "g1"), MOVE_CASTLE},
                                      {"e2e4", h(W_PAWN, "e4")},
                                      {"e2e3", h(W_PAWN, "e3")},
                                      {"h2h4", h(W_PAWN, "h4")},
                                      {"h2h3", h(W_PAWN, "h3")},
                                      {"g6g7", h(W_PAWN, "g7") | CHECK_FLAG},
                                      {"h1f1", h(W_ROOK, "f1")},
                                      {"h1g1", h(W_ROOK, "g1")},
                                      {"e1d1", h(W_KING, "d1")},
                                      {"e1f1", h(W_KING, "f1")},
                                      {"e1d2", h(W_KING, "d2")},
                                      {"e1f2", h(W_KING, "f2")},
                                      {"a1c2", h(W_KNIGHT, "c2")},
                                      {"a1b3", h(W_KNIGHT, "b3")},
                                      {"a7a8n", h(W_PAWN, "a8")},
                                      {"a7a8r", h(W_PAWN, "a8")},
                                      {"a7a8b", h(W_PAWN, "a8")},
                                      {"a7b8n", h(W_PAWN, "b8")},
                                      {"a7b8r", h(W_PAWN, "b8")},
                                      {"a7b8b", h(W_PAWN, "b8")},
                                  });
}

// Squares ascend for Black too, so this is not the White list mirrored line by line. The push from
// g3 now comes first among the pawns instead of last, and the king's d7 and f7 precede d8 and f8.
TEST_F(QuietTest, BlackMirrorsTheRulesWithAscendingSquares) {
    set_fen(mirror_fen(WHITE_FIXTURE));
    expect_entries(black_quiet(), {
                                      {"e8g8", h(B_KING, "g8"), MOVE_CASTLE},
                                      {"g3g2", h(B_PAWN, "g2") | CHECK_FLAG},
                                      {"e7e5", h(B_PAWN, "e5")},
                                      {"e7e6", h(B_PAWN, "e6")},
                                      {"h7h5", h(B_PAWN, "h5")},
                                      {"h7h6", h(B_PAWN, "h6")},
                                      {"h8f8", h(B_ROOK, "f8")},
                                      {"h8g8", h(B_ROOK, "g8")},
                                      {"e8d7", h(B_KING, "d7")},
                                      {"e8f7", h(B_KING, "f7")},
                                      {"e8d8", h(B_KING, "d8")},
                                      {"e8f8", h(B_KING, "f8")},
                                      {"a8b6", h(B_KNIGHT, "b6")},
                                      {"a8c7", h(B_KNIGHT, "c7")},
                                      {"a2a1n", h(B_PAWN, "a1")},
                                      {"a2a1r", h(B_PAWN, "a1")},
                                      {"a2a1b", h(B_PAWN, "a1")},
                                      {"a2b1n", h(B_PAWN, "b1")},
                                      {"a2b1r", h(B_PAWN, "b1")},
                                      {"a2b1b", h(B_PAWN, "b1")},
                                  });
}

TEST_F(QuietTest, CastlingNeedsRightsEmptySquaresAndSafeKingSquares) {
    struct Case {
        const char* fen;
        // Expected castling moves in generation order, king side before queen side.
        std::vector<const char*> castles;
    };
    const Case cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", {"e1g1", "e1c1"}},
        {"r3k2r/8/8/8/8/8/8/R3K2R w Q - 0 1", {"e1c1"}},
        {"r3k2r/8/8/8/8/8/8/RN2K2R w KQ - 0 1", {"e1g1"}},         // b1 occupied
        {"1r2k2r/8/8/8/8/8/8/R3K2R w KQ - 0 1", {"e1g1", "e1c1"}}, // b1 attacked only
        {"3rk2r/8/8/8/8/8/8/R3K2R w KQ - 0 1", {"e1g1"}},          // d1 attacked
        {"r3kr2/8/8/8/8/8/8/R3K2R w KQ - 0 1", {"e1c1"}},          // f1 attacked
        {"r3k2r/8/8/8/8/8/8/R3K1NR w KQ - 0 1", {"e1c1"}},         // g1 occupied
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", {"e8g8", "e8c8"}},
        {"r3k2r/8/8/8/8/8/8/1R2K2R b kq - 0 1", {"e8g8", "e8c8"}}, // b8 attacked only
        {"r3k2r/8/8/8/8/8/8/R2RK2R b kq - 0 1", {"e8g8"}},         // d8 attacked
        // Rights kept from a FEN whose rook or king is not at home.
        {"r3k2r/8/8/8/8/8/8/R3K3 w KQ - 0 1", {"e1c1"}},
        {"r3k2r/8/8/8/8/8/8/R2K3R w KQ - 0 1", {}},
        {"4k2r/8/8/8/8/8/8/4K3 b kq - 0 1", {"e8g8"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        set_fen(c.fen);
        std::vector<std::string> got;
        // Picks the generator of the side to move, then keeps castling entries only. Comparing
        // whole lists catches missing, extra and reordered moves alike.
        for (ScoredMove e : position().white_to_move ? white_quiet() : black_quiet())
            if (move_kind(e) == MOVE_CASTLE) got.push_back(text(e));
        EXPECT_EQ(got, std::vector<std::string>(c.castles.begin(), c.castles.end()));
    }
}

TEST_F(QuietTest, CheckFlagMarksDirectChecks) {
    // Queen d1 against the king on d8: every square up the open file checks,
    // its diagonal moves do not; the rook checks from the king's rank.
    set_fen("3k4/8/8/8/8/8/8/R2Q2K1 w - - 0 1");
    // The exact list also proves the negative cases: a1a2 to a1a7 and the queen's sideways moves
    // must carry no flag.
    std::vector<std::string> flagged;
    for (ScoredMove e : white_quiet())
        if (e & CHECK_FLAG) flagged.push_back(text(e));
    EXPECT_EQ(flagged,
              std::vector<std::string>({"d1d2", "d1d3", "d1d4", "d1d5", "d1d6", "d1d7", "a1a8"}));
}

TEST_F(QuietTest, CheckingKnightPromotionIsLeftToTheCaptureGenerator) {
    // a7 with a Black rook on b8: with the king on c7 a knight on a8 checks,
    // so the under-promotions to a8 start with the rook.
    set_fen("1r6/P1k5/8/8/8/8/8/7K w - - 0 1");
    // A knight on b8 does not attack c7, so a7b8n stays in this list while a7a8n is left out.
    std::vector<std::string> promotions;
    for (ScoredMove e : white_quiet())
        if (is_promotion(e)) promotions.push_back(text(e));
    EXPECT_EQ(promotions, std::vector<std::string>({"a7a8r", "a7a8b", "a7b8n", "a7b8r", "a7b8b"}));
}

// Each comparison runs both generators on the same position, and full entries are compared, so
// scores and flags must agree as well as moves.
TEST_F(QuietTest, DispatchFollowsTheSideToMove) {
    set_fen(mirror_fen(WHITE_FIXTURE));
    EXPECT_EQ(entries([](ScoredMove* l) { return generate_quiet(l); }), black_quiet());
    set_fen(WHITE_FIXTURE);
    EXPECT_EQ(entries([](ScoredMove* l) { return generate_quiet(l); }), white_quiet());
}
