/*
 * Drives the functions that make and unmake moves and checks the state they update step by step:
 * board, keys, castling and en passant fields, reversible count, ply stack and key history. The
 * tests share one global position, so they start from set_position and undo moves last to first. A
 * BoardSnapshot taken before a move is compared after the unmake, and
 * expect_consistent_with_scratch compares the running values with ones computed anew. The search's
 * entry points are make_white, make_black and make_null_move; play_move makes a move without
 * counting it or polling.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>

#include "board/hooks.h"
#include "board/keys.h"
#include "board/make.h"
#include "board_fixture.h"
#include "board_mover.h"

using namespace board_fixture;

namespace {

// Colour-flipped twins of positions and moves, so that every case also runs
// for Black.
std::string swap_case(std::string text) {
    // Digits, slashes, '-' and '.' pass through, so whole FEN fields and the '.' for no capture
    // can be fed in. Castling letters keep their places: "KQkq" becomes "kqKQ".
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
        else if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return text;
}

std::string mirrored_placement(const std::string& placement) {
    std::string result, rank;
    // The added slash flushes the last rank. Each finished rank goes in front of the earlier ones,
    // so "4k3/P7" turns into "P7/4k3" and, after the case swap, "p7/4K3"; files stay where they
    // are.
    for (char c : placement + "/") {
        if (c != '/') {
            rank += c;
            continue;
        }
        result = result.empty() ? rank : rank + "/" + result;
        rank.clear();
    }
    return swap_case(result);
}

std::string mirrored_square(const std::string& square) {
    if (square == "-") return square;
    // A rank and its mirror image add up to 9: '1' + '8' - '2' is '7'.
    return std::string(1, square[0]) + char('1' + '8' - square[1]);
}

std::string mirrored_fen(const std::string& fen) {
    char placement[100], side[4], castling[8], ep[4];
    // These values stand if the text ends before the counters. The field widths below leave room
    // for the terminating zero in each buffer.
    int halfmove = 0, fullmove = 1;
    std::sscanf(fen.c_str(), "%99s %3s %7s %3s %d %d", placement, side, castling, ep, &halfmove,
                &fullmove);
    return mirrored_placement(placement) + (side[0] == 'w' ? " b " : " w ") + swap_case(castling) +
           " " + mirrored_square(ep) + " " + std::to_string(halfmove) + " " +
           std::to_string(fullmove);
}

uint8_t rights_from_letters(const std::string& letters) {
    uint8_t rights = 0;
    // The letters K, Q, k, q stand for 1, 2, 4, 8, so "Kkq" gives 13; '-' adds nothing.
    for (char c : letters)
        rights |= c == 'K' ? 1 : c == 'Q' ? 2 : c == 'k' ? 4 : c == 'q' ? 8 : 0;
    return rights;
}

struct MakeCase {
    const char* name;
    const char* fen; // White to move; the Black twin is its mirror image
    const char* move;
    // Kind bits handed to move_code along with the squares; 0 for a move that is neither castling,
    // en passant nor promotion.
    Move kind;
    const char* after; // placement after the move
    // The en passant row has '.' as well, because the square moved to was empty.
    char captured;     // letter of the piece taken from the destination, '.' for none
    const char* castling;
    const char* ep;
    // The count after the move: the one in the FEN plus one, or 0 after a pawn move, a capture or
    // castling.
    int reversible;
    // In the rows below this is set by promotion to a second queen, a third knight or rook, or a
    // second bishop on the same square colour.
    bool outside64; // bit 31 of material_index, 64-bit rule
    // Here promotion to a second knight or rook is already enough. The two knights and rooks of
    // the start position do not set it.
    bool outside32; // the same, 32-bit rule
};

// An en passant square is expected only where an enemy pawn stands beside the pushed one. The two
// edge rows have neighbours by number alone: a4 is 24 and h3 is 23, h4 is 31 and a5 is 32, so
// looking one square up and down without a file check would find an enemy pawn and record a square
// wrongly.
const MakeCase MAKE_CASES[] = {
    {"quiet knight", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 7 1", "g1f3", 0,
     "rnbqkbnr/pppppppp/8/8/8/5N2/PPPPPPPP/RNBQKB1R", '.', "KQkq", "-", 8, false, false},
    {"bishop capture", "4k3/8/8/3p4/8/1B6/8/4K3 w - - 9 1", "b3d5", 0, "4k3/8/8/3B4/8/8/8/4K3", 'p',
     "-", "-", 0, false, false},
    {"double push alone", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 3 1", "e2e4", 0,
     "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR", '.', "KQkq", "-", 0, false, false},
    {"double push beside an enemy pawn", "4k3/8/8/8/3p4/8/4P3/4K3 w - - 3 1", "e2e4", 0,
     "4k3/8/8/8/3pP3/8/8/4K3", '.', "-", "e3", 0, false, false},
    {"double push beside an own pawn", "4k3/8/8/8/3P4/8/4P3/4K3 w - - 3 1", "e2e4", 0,
     "4k3/8/8/8/3PP3/8/8/4K3", '.', "-", "-", 0, false, false},
    {"a-file push, enemy pawn across the edge", "4k3/8/8/8/8/7p/P7/4K3 w - - 0 1", "a2a4", 0,
     "4k3/8/8/8/P7/7p/8/4K3", '.', "-", "-", 0, false, false},
    {"h-file push, enemy pawn across the edge", "4k3/8/8/p7/8/8/7P/4K3 w - - 0 1", "h2h4", 0,
     "4k3/8/8/p7/7P/8/8/4K3", '.', "-", "-", 0, false, false},
    {"en passant", "4k3/8/8/4Pp2/8/8/8/4K3 w - f6 0 2", "e5f6", MOVE_EN_PASSANT,
     "4k3/8/5P2/8/8/8/8/4K3", '.', "-", "-", 0, false, false},
    {"short castling", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 4 1", "e1g1", MOVE_CASTLE,
     "r3k2r/8/8/8/8/8/8/R4RK1", '.', "kq", "-", 0, false, false},
    {"long castling", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 4 1", "e1c1", MOVE_CASTLE,
     "r3k2r/8/8/8/8/8/8/2KR3R", '.', "kq", "-", 0, false, false},
    {"king step loses both rights", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 4 1", "e1f1", 0,
     "r3k2r/8/8/8/8/8/8/R4K1R", '.', "kq", "-", 5, false, false},
    {"rook leaves its corner", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 4 1", "a1b1", 0,
     "r3k2r/8/8/8/8/8/8/1R2K2R", '.', "Kkq", "-", 5, false, false},
    {"rook takes the corner rook", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 4 1", "h1h8", 0,
     "r3k2R/8/8/8/8/8/8/R3K3", 'r', "Qq", "-", 0, false, false},
    {"promotion to queen", "4k3/P7/8/8/8/8/8/4K3 w - - 3 1", "a7a8", MOVE_PROMO_QUEEN,
     "Q3k3/8/8/8/8/8/8/4K3", '.', "-", "-", 0, false, false},
    {"promotion to rook", "4k3/P7/8/8/8/8/8/4K3 w - - 3 1", "a7a8", MOVE_PROMO_ROOK,
     "R3k3/8/8/8/8/8/8/4K3", '.', "-", "-", 0, false, false},
    {"promotion to knight", "4k3/P7/8/8/8/8/8/4K3 w - - 3 1", "a7a8", MOVE_PROMO_KNIGHT,
     "N3k3/8/8/8/8/8/8/4K3", '.', "-", "-", 0, false, false},
    // The bishop takes the colour of its promotion square (the placement
    // parser does the same, so piece_on is compared code by code).
    {"bishop promotion on a light square", "4k3/P7/8/8/8/8/8/4K3 w - - 3 1", "a7a8",
     MOVE_PROMO_BISHOP, "B3k3/8/8/8/8/8/8/4K3", '.', "-", "-", 0, false, false},
    {"bishop promotion on a dark square", "4k3/1P6/8/8/8/8/8/4K3 w - - 3 1", "b7b8",
     MOVE_PROMO_BISHOP, "1B2k3/8/8/8/8/8/8/4K3", '.', "-", "-", 0, false, false},
    {"promotion capture", "1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7b8", MOVE_PROMO_QUEEN,
     "1Q2k3/8/8/8/8/8/8/4K3", 'r', "-", "-", 0, false, false},
    {"promotion capture on the corner rook", "r3k2r/1P6/8/8/8/8/8/4K3 w kq - 0 1", "b7a8",
     MOVE_PROMO_KNIGHT, "N3k2r/8/8/8/8/8/8/4K3", 'r', "k", "-", 0, false, false},
    {"second queen", "4k3/P7/8/8/8/8/8/3QK3 w - - 0 1", "a7a8", MOVE_PROMO_QUEEN,
     "Q3k3/8/8/8/8/8/8/3QK3", '.', "-", "-", 0, true, true},
    {"queen beside an enemy queen", "3qk3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8", MOVE_PROMO_QUEEN,
     "Q2qk3/8/8/8/8/8/8/4K3", '.', "-", "-", 0, false, false},
    {"second knight", "4k3/P7/8/8/8/8/8/1N2K3 w - - 0 1", "a7a8", MOVE_PROMO_KNIGHT,
     "N3k3/8/8/8/8/8/8/1N2K3", '.', "-", "-", 0, false, true},
    {"third knight", "4k3/P7/8/8/8/8/8/1N2K1N1 w - - 0 1", "a7a8", MOVE_PROMO_KNIGHT,
     "N3k3/8/8/8/8/8/8/1N2K1N1", '.', "-", "-", 0, true, true},
    {"second rook", "4k3/P7/8/8/8/8/8/R3K3 w - - 0 1", "a7a8", MOVE_PROMO_ROOK,
     "R3k3/8/8/8/8/8/8/R3K3", '.', "-", "-", 0, false, true},
    {"third rook", "4k3/P7/8/8/8/8/8/R3K2R w - - 0 1", "a7a8", MOVE_PROMO_ROOK,
     "R3k3/8/8/8/8/8/8/R3K2R", '.', "-", "-", 0, true, true},
    {"bishop beside one of the other colour", "4k3/P7/8/8/8/8/8/2B1K3 w - - 0 1", "a7a8",
     MOVE_PROMO_BISHOP, "B3k3/8/8/8/8/8/8/2B1K3", '.', "-", "-", 0, false, false},
    {"second bishop of one colour", "4k3/P7/8/8/8/8/8/3BK3 w - - 0 1", "a7a8", MOVE_PROMO_BISHOP,
     "B3k3/8/8/8/8/8/8/3BK3", '.', "-", "-", 0, true, true},
};

class MakeTest : public testing::Test {
  protected:
    DistinctPieceSquare distinct_piece_square;
};

// Runs one row for either colour. The expectations are mirrored first and the parent record gets
// recognisable values; then the move is made, the child record compared field by field, the move
// unmade and the board compared with the snapshot.
void check_case(const MakeCase& c, bool mirror) {
    const std::string fen = mirror ? mirrored_fen(c.fen) : c.fen;
    std::string move_text = c.move;
    if (mirror)
        move_text = mirrored_square(move_text.substr(0, 2)) + mirrored_square(move_text.substr(2));
    const std::string after = mirror ? mirrored_placement(c.after) : c.after;
    const std::string castling = mirror ? swap_case(c.castling) : c.castling;
    const std::string ep = mirror ? mirrored_square(c.ep) : c.ep;
    const char captured_letter = mirror ? swap_case(std::string(1, c.captured))[0] : c.captured;
    SCOPED_TRACE(std::string(c.name) + (mirror ? " (Black)" : " (White)") + ": " + fen + " " +
                 move_text);

    set_position(fen);
    PlyState& cur = current();
    // Arbitrary marks that the child record must carry over unchanged, as checked after the move.
    cur.lazy = 3;
    cur.saved_flags = 0x5a;
    cur.material_flags = 0xa5;
    PlyState& next = *(position().ply_state + 1);
    next.killer1 = 0x1234; // the search keeps the child's killers there across siblings
    next.killer2 = 0x0567;
    const BoardSnapshot before = BoardSnapshot::take();
    const Move move = move_code(move_text.c_str(), c.kind);

    if (mirror)
        make_black(move);
    else
        make_white(move);

    // An assertion that ends the case: on the wrong record the field checks below would mean
    // nothing.
    ASSERT_EQ(position().ply_state, before.ply_state + 1);
    PieceCode expected[64];
    parse_placement(after, expected);
    EXPECT_EQ(placement_text(), after);
    EXPECT_EQ(0, std::memcmp(expected, position().piece_on, sizeof expected))
        << "piece codes differ (bishop colours?)";
    EXPECT_EQ(position().white_to_move, mirror ? 1 : 0);
    const PlyState& st = current();
    const Square to = move_to(move);
    EXPECT_EQ(st.captured,
              captured_letter == '.' ? PieceCode(EMPTY) : piece_from_letter(captured_letter, to));
    EXPECT_EQ(st.castling, rights_from_letters(castling));
    // 0 can mean none because a1 cannot be an en passant square.
    EXPECT_EQ(st.ep_square, ep == "-" ? 0 : parse_square(ep.c_str()));
    EXPECT_EQ(st.reversible, c.reversible);
    EXPECT_EQ(st.move, move);
    const bool outside = is_32bit_build ? c.outside32 : c.outside64;
    EXPECT_EQ((st.material_index & MATERIAL_OUTSIDE_TABLE) != 0, outside);
    EXPECT_EQ(st.lazy, 3);
    EXPECT_EQ(st.saved_flags, 0x5a);
    EXPECT_EQ(st.material_flags, 0xa5);
    // These marks were put into the child before the move, so copying the whole parent record over
    // it would fail here.
    EXPECT_EQ(st.killer1, 0x1234);
    EXPECT_EQ(st.killer2, 0x0567);
    EXPECT_EQ(key_history_top(), before.key_history_top + 1);
    EXPECT_EQ(key_history()[key_history_top()], st.hash_key);
    expect_consistent_with_scratch();

    if (mirror)
        unmake_black(move);
    else
        unmake_white(move);
    expect_same_board(before);
    // The outside mark belongs to the child alone, so it must be gone once the parent is current
    // again.
    EXPECT_EQ(current().material_index & MATERIAL_OUTSIDE_TABLE, 0u);
}

} // namespace

TEST_F(MakeTest, EveryMoveKindForWhite) {
    for (const MakeCase& c : MAKE_CASES)
        check_case(c, false);
}

TEST_F(MakeTest, EveryMoveKindForBlack) {
    for (const MakeCase& c : MAKE_CASES)
        check_case(c, true);
}

TEST_F(MakeTest, EnPassantKeyEntersOnlyWithAnEnemyPawnBeside) {
    // 1. e4 leaves no en passant square; 2. e5 d5 does, on the d-file.
    set_position(START_FEN);
    const uint64_t start_key = current().hash_key;
    play_move(move_code("e2e4"));
    EXPECT_EQ(current().ep_square, 0);
    EXPECT_EQ(current().hash_key, scratch_hash_key());
    play_move(move_code("a7a6"));
    play_move(move_code("e4e5"));
    const uint64_t before_push = current().hash_key;
    play_move(move_code("d7d5"));
    EXPECT_EQ(current().ep_square, D6);
    // Four keys go in: the side to move, the pawn leaving d7, the pawn arriving on d5, and the
    // d-file, which is index 3.
    EXPECT_EQ(current().hash_key, before_push ^ side_key ^ piece_keys[B_PAWN][D7] ^
                                      piece_keys[B_PAWN][D5] ^ ep_keys[3]);
    // The next move drops the square and its key.
    play_move(move_code("g1f3"));
    EXPECT_EQ(current().ep_square, 0);
    expect_consistent_with_scratch();
    for (const char* m : {"g1f3", "d7d5", "e4e5", "a7a6", "e2e4"})
        take_back_move(move_code(m));
    EXPECT_EQ(current().hash_key, start_key);
}

TEST_F(MakeTest, KnightsOutAndBackGiveTheStartKeys) {
    set_position(START_FEN);
    const uint64_t hash = current().hash_key, pawn = current().pawn_key;
    for (const char* m : {"g1f3", "g8f6", "f3g1", "f6g8"})
        play_move(move_code(m));
    // Each knight key and the side key have been XORed in an even number of times, so they cancel
    // out.
    EXPECT_EQ(current().hash_key, hash);
    EXPECT_EQ(current().pawn_key, pawn);
    EXPECT_EQ(current().reversible, 4);
    // The repetition test reads these four plies back.
    EXPECT_EQ(key_history()[key_history_top() - 4], hash);
}

TEST_F(MakeTest, ReversibleCountStopsAt255) {
    // One step below the limit: the first move reaches 255 and the later ones, the null move
    // included, have to stay there. A byte that went on counting would wrap to 0 and hide the
    // earlier plies.
    set_position("4k3/8/8/8/8/8/8/R3K3 w - - 254 1");
    make_white(move_code("a1a2"));
    EXPECT_EQ(current().reversible, 255);
    make_black(move_code("e8d8"));
    EXPECT_EQ(current().reversible, 255);
    make_null_move();
    EXPECT_EQ(current().reversible, 255);
    undo_null_move();
    unmake_black(move_code("e8d8"));
    unmake_white(move_code("a1a2"));
}

TEST_F(MakeTest, NullMoveRoundTrip) {
    // Black is to move with an en passant square set, so one null move shows the square and its
    // key dropping out and the count going from 6 to 7.
    set_position("4k3/8/8/8/3pP3/8/8/4K3 b - e3 6 1");
    PlyState& cur = current();
    cur.eval = 37;
    cur.positional = -12;
    cur.lazy = 2;
    cur.material_flags = 0x83; // both null-move bits and another flag
    cur.attacks[White] = 0x1122334455667788ULL;
    cur.discoverers[Black] = 0x0102;
    const BoardSnapshot before = BoardSnapshot::take();
    const uint64_t nulls = null_nodes();

    make_null_move();
    const PlyState& st = current();
    ASSERT_EQ(position().ply_state, before.ply_state + 1);
    EXPECT_EQ(null_nodes(), nulls + 1);
    EXPECT_EQ(position().white_to_move, 1);
    EXPECT_EQ(st.ep_square, 0);
    EXPECT_EQ(st.hash_key, cur.hash_key ^ side_key ^ ep_keys[4]);
    EXPECT_EQ(st.hash_key, scratch_hash_key());
    EXPECT_EQ(st.pawn_key, cur.pawn_key);
    EXPECT_EQ(st.reversible, 7);
    // The child's score is seen from the other side and five lower: 37 becomes -42.
    EXPECT_EQ(st.eval, -37 - 5);
    EXPECT_EQ(st.positional, -12);
    EXPECT_EQ(st.lazy, 2);
    // 0x83 loses its two lowest bits in the child; the parent keeps the full value in saved_flags.
    EXPECT_EQ(st.material_flags, 0x80);
    EXPECT_EQ(st.move, 0);
    EXPECT_EQ(st.attacks[White], cur.attacks[White]);
    EXPECT_EQ(st.discoverers[Black], cur.discoverers[Black]);
    EXPECT_EQ(cur.saved_flags, 0x83);
    EXPECT_EQ(key_history_top(), before.key_history_top + 1);
    EXPECT_EQ(key_history()[key_history_top()], st.hash_key);

    // The search evaluates after the null move, which rewrites the parent's
    // flags only through saved_flags; undo brings them back.
    cur.material_flags = 0;
    undo_null_move();
    // 0x83 comes back from saved_flags, since material_flags itself was just cleared.
    EXPECT_EQ(current().material_flags, 0x83);
    EXPECT_EQ(position().white_to_move, 0);
    EXPECT_EQ(position().ply_state, before.ply_state);
    EXPECT_EQ(key_history_top(), before.key_history_top);
}

TEST_F(MakeTest, NodeCountersCountSearchMovesOnly) {
    set_position(START_FEN);
    colour_nodes()[White] = 10;
    colour_nodes()[Black] = 20;
    null_nodes() = 30;
    make_white(move_code("e2e4"));
    make_black(move_code("e7e5"));
    make_null_move();
    EXPECT_EQ(colour_nodes()[White], 11u);
    EXPECT_EQ(colour_nodes()[Black], 21u);
    EXPECT_EQ(null_nodes(), 31u);
    EXPECT_EQ(total_nodes(), 63u);
    // Undoing leaves the counters alone, which is why 11 and 21 are still expected further down.
    undo_null_move();
    unmake_black(move_code("e7e5"));
    unmake_white(move_code("e2e4"));
    // Outside the search nothing is counted.
    play_move(move_code("e2e4"));
    play_move(move_code("e7e5"));
    EXPECT_EQ(colour_nodes()[White], 11u);
    EXPECT_EQ(colour_nodes()[Black], 21u);
    take_back_move(move_code("e7e5"));
    take_back_move(move_code("e2e4"));
    colour_nodes()[Black] = 0; // the cancelling decrement wraps and comes back
    play_move(move_code("e2e4"));
    play_move(move_code("e7e5"));
    EXPECT_EQ(colour_nodes()[Black], 0u);
}

namespace {

// What the hook saw when it last ran; the test reads these to learn how often and at which moment
// the poll came.
int polls;
int poll_argument;
uint64_t poll_key;
PlyState* poll_ply_state;
void counting_poll(int a) {
    ++polls;
    poll_argument = a;
    poll_key = current().hash_key;
    poll_ply_state = position().ply_state;
}

// Swaps in the counting hook for one scope. saved is initialised before the constructor body runs,
// so it holds the old hook, and the destructor puts that back even if a failed assertion leaves
// the test early.
struct PollHook {
    InputPoll saved = input_poll();
    PollHook() {
        input_poll() = counting_poll;
        polls = 0;
    }
    ~PollHook() { input_poll() = saved; }
};

} // namespace

TEST_F(MakeTest, WhitePollsTheInputEvery4096Moves) {
    PollHook hook;
    set_position(START_FEN);
    const uint64_t start_key = current().hash_key;
    // White starts two below 4096 and Black one below: Black's move brings its own counter to 4096
    // without a poll, and White's second move reaches 4096 with one.
    colour_nodes()[White] = 4094;
    colour_nodes()[Black] = 4095;
    make_white(move_code("g1f3")); // 4095
    EXPECT_EQ(polls, 0);
    make_black(move_code("g8f6")); // Black never polls
    EXPECT_EQ(polls, 0);
    unmake_black(move_code("g8f6"));
    unmake_white(move_code("g1f3"));
    make_white(move_code("g1f3")); // 4096: the poll runs before the board changes
    EXPECT_EQ(polls, 1);
    EXPECT_EQ(poll_argument, 0);
    EXPECT_EQ(poll_key, start_key);
    EXPECT_EQ(poll_ply_state, ply_stack());
    unmake_white(move_code("g1f3"));
    // 4096 more moves take the counter from 4096 to 8192, passing just one further multiple.
    for (int i = 0; i < 4096; ++i) {
        make_white(move_code("g1f3"));
        unmake_white(move_code("g1f3"));
    }
    EXPECT_EQ(polls, 2);

    // play_move never polls and never counts, on a multiple of 4096 too.
    colour_nodes()[White] = 8191;
    play_move(move_code("g1f3"));
    EXPECT_EQ(polls, 2);
    EXPECT_EQ(colour_nodes()[White], 8191u);
    take_back_move(move_code("g1f3"));
    // Both sides of the boundary are tried: one count up from 8191 would reach a multiple, and
    // 8192 is one itself.
    colour_nodes()[White] = 8192;
    play_move(move_code("g1f3"));
    EXPECT_EQ(polls, 2);
    EXPECT_EQ(colour_nodes()[White], 8192u);
    take_back_move(move_code("g1f3"));
}

TEST_F(MakeTest, FullStackRefusesTheMoveInsteadOfWritingPastIt) {
    set_position(START_FEN);
    // Copies, not references: the start position's record is reused at other places in the stack,
    // and the last record is compared after the refused moves.
    const PlyState saved_record = ply_stack()[0];
    const PlyState saved_last = ply_stack()[PLY_STACK_SIZE - 1];

    // The ply stack: the last record stays spare above the current one.
    std::memcpy(&ply_stack()[PLY_STACK_SIZE - 2], &saved_record, sizeof saved_record);
    // The copied record matches the board, so only the place in the stack is unusual: one more
    // push would use the last record.
    position().ply_state = &ply_stack()[PLY_STACK_SIZE - 2];
    BoardSnapshot before = BoardSnapshot::take();
    make_white(move_code("e2e4"));
    make_null_move();
    expect_same_board(before);
    EXPECT_EQ(0, std::memcmp(&ply_stack()[PLY_STACK_SIZE - 1], &saved_last, sizeof saved_last));
    // Each undo answers one refused move, so neither may pop a real record.
    undo_null_move();
    unmake_white(move_code("e2e4"));
    expect_same_board(before);
    // A refused move is all the unmake skips: the real one below comes back.
    position().ply_state = &ply_stack()[PLY_STACK_SIZE - 3];
    std::memcpy(position().ply_state, &saved_record, sizeof saved_record);
    before = BoardSnapshot::take();
    make_white(move_code("e2e4"));
    make_black(move_code("e7e5")); // refused
    unmake_black(move_code("e7e5"));
    EXPECT_EQ(position().ply_state, &ply_stack()[PLY_STACK_SIZE - 2]);
    unmake_white(move_code("e2e4"));
    expect_same_board(before);

    // The key history.
    set_position(START_FEN);
    // The last valid index, so another key would land past the end.
    key_history_top() = KEY_HISTORY_SIZE - 1;
    before = BoardSnapshot::take();
    make_white(move_code("e2e4"));
    expect_same_board(before);
    unmake_white(move_code("e2e4"));
    expect_same_board(before);

    // Nothing below the first record.
    set_position(START_FEN);
    before = BoardSnapshot::take();
    unmake_white(move_code("e2e4"));
    undo_null_move();
    expect_same_board(before);
}

TEST_F(MakeTest, RefusedMovesLeftOverFromAnOldStackAreForgotten) {
    set_position(START_FEN);
    position().ply_state = &ply_stack()[PLY_STACK_SIZE - 2];
    make_white(move_code("e2e4")); // refused, never undone
    // Setting a position has to forget the refusal; otherwise the unmake below would be taken for
    // the undo of the old move and e2e4 would stay on the board.
    set_position(START_FEN);
    const BoardSnapshot before = BoardSnapshot::take();
    make_white(move_code("e2e4"));
    unmake_white(move_code("e2e4"));
    expect_same_board(before);
}

// Random legal games from a few positions rich in castling, en passant and
// promotions: after every make the incremental values equal the from-scratch
// ones and the en passant, reversible and captured fields are right; every
// unmake gives back the position before.
TEST_F(MakeTest, RandomGamesAgreeWithRecomputation) {
    const char* starts[] = {
        START_FEN,
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
        "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1",
        "4k3/1p1p1p1p/8/P1P1P1P1/8/8/p1p1p1p1/4K3 w - - 0 1",
    };
    // The seed is fixed and the C++ standard lays down this generator's output, so a failing game
    // can be run again.
    std::mt19937 random(20240611);
    int made = 0;
    for (const char* start : starts) {
        for (int game = 0; game < 12; ++game) {
            set_position(start);
            // path[i] is the board before moves[i], so the two grow and shrink together.
            std::vector<BoardSnapshot> path;
            std::vector<Move> moves;
            for (int ply = 0; ply < 120; ++ply) {
                std::vector<Move> legal = board_mover::legal_moves();
                // Taken when there is no legal move, and otherwise about one time in eight. back
                // starts at 0 to 3 and the loop runs down to 0 inclusive, so one to four moves are
                // taken back, as far as there are that many. The step still uses up one of the 120
                // plies.
                if (legal.empty() || random() % 8 == 0) {
                    // Take back a few moves and go another way.
                    for (int back = int(random() % 4); back >= 0 && !moves.empty(); --back) {
                        take_back_move(moves.back());
                        expect_same_board(path.back());
                        moves.pop_back();
                        path.pop_back();
                    }
                    continue;
                }
                const Move m = legal[random() % legal.size()];
                const PlyState& cur = current();
                const Square from = move_from(m), to = move_to(m);
                const PieceCode p = position().piece_on[from], victim = position().piece_on[to];
                const bool pawn = p == W_PAWN || p == B_PAWN;
                const bool white = position().white_to_move;
                const uint8_t reversible = cur.reversible;
                path.push_back(BoardSnapshot::take());
                moves.push_back(m);
                play_move(m);
                ++made;
                const PlyState& st = current();
                SCOPED_TRACE(placement_text());
                // For en passant the destination was empty, so EMPTY is expected although a pawn
                // disappears.
                ASSERT_EQ(st.captured, victim);
                // Castling resets the count as well, in agreement with the castling rows of the
                // case table.
                const bool resets = pawn || victim != EMPTY || move_kind(m) == MOVE_CASTLE;
                ASSERT_EQ(st.reversible, resets ? 0 : std::min(reversible + 1, 255));
                Square ep = 0;
                // Two ranks apart on one file: e2 is 12 and e4 is 28, and 12 ^ 28 is 16, while a
                // single step gives 8, 24 or 56. The mean, 20, is e3, the square passed over.
                if (pawn && (from ^ to) == 16)
                    for (int df : {-1, 1})
                        if (file_of(to) + df >= 0 && file_of(to) + df < 8 &&
                            position().piece_on[to + df] == (white ? B_PAWN : W_PAWN))
                            ep = (from + to) / 2;
                ASSERT_EQ(st.ep_square, ep);
                expect_consistent_with_scratch();
                // EXPECT failures inside the helpers do not stop the test, so it ends here at the
                // first bad position.
                if (testing::Test::HasFailure()) return;
            }
            while (!moves.empty()) {
                take_back_move(moves.back());
                expect_same_board(path.back());
                moves.pop_back();
                path.pop_back();
            }
            if (testing::Test::HasFailure()) return;
        }
    }
    EXPECT_GT(made, 1000); // the games really ran
}
