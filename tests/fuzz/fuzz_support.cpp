/*
 * Prepares the engine for repeated inputs in one process and recounts its board state to catch
 * drift in the incremental updates. Start-up runs once, and each input then begins by resetting
 * the process-wide state the previous one may have changed. The board check treats the
 * piece-per-square array as the reference: sets, occupancies, keys and sums are rebuilt from it
 * and compared with the stored ones. A mismatch aborts the process, so later checks can rely on
 * what earlier ones established.
 */
#include "fuzz_support.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "board/attacks.h"
#include "board/bitops.h"
#include "board/keys.h"
#include "board/position.h"
#include "search/search_state.h"
#include "search/tt.h"
#include "uci/go_command.h"
#include "uci/new_game.h"
#include "uci/options.h"
#include "uci/startup.h"

namespace {

constexpr int FUZZ_HASH_MB = 4;

// Redirects the descriptor itself, so stderr still carries failure messages. The variable counts
// as set even when its value is empty.
void silence_output() {
    if (std::getenv("QUENDREL_FUZZ_OUTPUT")) return;
    const int null = ::open("/dev/null", O_WRONLY);
    if (null < 0) return;
    ::dup2(null, STDOUT_FILENO);
    ::close(null);
}

// More pieces of a kind than the material table covers (as the set-up counts them).
bool outside_material_table() {
    // Each colour is counted alone and bishops by square colour: one light and one dark bishop
    // fit, two light ones do not.
    for (PieceCode colour : {PieceCode(0), BLACK_BIT}) {
        auto count = [&](PieceCode p) { return popcount(position().bitboards[p | colour]); };
        if (count(W_QUEEN) > 1 || count(W_ROOK) > 2 || count(W_LIGHT_BISHOP) > 1 ||
            count(W_DARK_BISHOP) > 1 || count(W_KNIGHT) > 2)
            return true;
    }
    return false;
}

void check_sets() {
    Bitboard by_code[16] = {};
    for (Square s = 0; s < 64; ++s) {
        const PieceCode p = position().piece_on[s];
        // Must precede the line below, which uses the code as an index into by_code. BLACK_BIT
        // alone would be a colour without a piece.
        fuzz_check(p <= B_QUEEN && p != BLACK_BIT, "piece code on the board");
        if (p != EMPTY) by_code[p] |= bit(s);
    }
    Bitboard white = 0, black = 0;
    for (int p = 1; p < 8; ++p) {
        fuzz_check(position().bitboards[p] == by_code[p], "white piece set");
        fuzz_check(position().bitboards[p + BLACK_BIT] == by_code[p + BLACK_BIT],
                   "black piece set");
        white |= by_code[p];
        black |= by_code[p + BLACK_BIT];
    }
    fuzz_check(position().bitboards[WHITE_OCCUPANCY] == white, "white occupancy");
    fuzz_check(position().bitboards[BLACK_OCCUPANCY] == black, "black occupancy");
    fuzz_check(position().occupied == (white | black), "occupancy");
    if constexpr (is_32bit_build) {
        // The rebuild overwrites these fields in the position, so the incremental values are
        // copied first.
        const Bitboard files = position().occupied_files, h1a8 = position().occupied_h1a8,
                       a1h8 = position().occupied_a1h8;
        rebuild_rotated_occupancy();
        fuzz_check(files == position().occupied_files && h1a8 == position().occupied_h1a8 &&
                       a1h8 == position().occupied_a1h8,
                   "rotated occupancy");
    }
    // With no king or several, the set names no single square, so only the range check further
    // down applies.
    if (popcount(by_code[W_KING]) == 1)
        fuzz_check(position().king_square[White] == lsb(by_code[W_KING]), "white king square");
    if (popcount(by_code[B_KING]) == 1)
        fuzz_check(position().king_square[Black] == lsb(by_code[B_KING]), "black king square");
    fuzz_check(position().king_square[White] < 64 && position().king_square[Black] < 64,
               "king square");
}

// Keys, material and piece-square sum counted from scratch as the set-up does.
void check_incremental_state() {
    const PlyState& state = current();
    uint64_t hash = 0, pawn = 0;
    uint32_t material = 0;
    PackedScore pst = 0;
    for (Square s = 0; s < 64; ++s) {
        const PieceCode p = position().piece_on[s];
        if (p == EMPTY) continue;
        pst += piece_square[p][s];
        hash ^= piece_keys[p][s];
        if ((p & 7) == W_PAWN) pawn ^= piece_keys[p][s];
        material += material_increment[p];
    }
    // Checked before castling indexes castle_keys below.
    fuzz_check(state.castling < 16 && state.ep_square < 64, "castling or en passant field");
    hash ^= castle_keys[state.castling];
    // Square 0 stands for no en passant; otherwise only the file enters the key, so square 44 uses
    // ep_keys[4].
    if (state.ep_square != 0) hash ^= ep_keys[state.ep_square & 7];
    if (position().white_to_move) hash ^= side_key;
    // The pawn key also covers castling rights and both king squares, so a king move changes it
    // too.
    pawn ^= castle_keys[state.castling] ^ PAWN_KEY_OFFSET ^
            piece_keys[W_KING][position().king_square[White]] ^
            piece_keys[B_KING][position().king_square[Black]];
    fuzz_check(state.hash_key == hash, "hash key");
    fuzz_check(state.pawn_key == pawn, "pawn key");
    fuzz_check(state.pst_score == pst, "piece-square sum");
    fuzz_check((state.material_index & ~MATERIAL_OUTSIDE_TABLE) ==
                   (material & ~MATERIAL_OUTSIDE_TABLE),
               "material index");
    // Tested one way only: a flag set while the counts fit the table passes.
    if (outside_material_table())
        fuzz_check(state.material_index & MATERIAL_OUTSIDE_TABLE,
                   "material beyond the table flagged");
}

} // namespace

void fuzz_failure(const char* what) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

void start_engine_once() {
    static bool started = false;
    if (started) return;
    started = true;
    silence_output();
    init_tables();
    read_cpu_count();
    set_hash_size(FUZZ_HASH_MB);
    new_game(true);
}

void fresh_game() {
    search_state().searching = false;
    limits().pondering = false;
    ponder_enabled = false;
    ponderhit_policy = PONDERHIT_UNSET;
    game().time_period = TimePeriod{};
    // An input may have resized the table. For 4 MB the expected sum is 4 << 20 >> 4 = 262144; an
    // equal size skips the call.
    if (tt_mask + TT_BUCKET != uint64_t(FUZZ_HASH_MB) << 20 >> 4) set_hash_size(FUZZ_HASH_MB);
    new_game(true);
}

void check_board() {
    // The stack tops come first because check_incremental_state reads the current ply's entry.
    fuzz_check(ply_index() >= 0 && ply_index() < PLY_STACK_SIZE, "ply stack top");
    fuzz_check(key_history_top() >= -1 && key_history_top() < KEY_HISTORY_SIZE, "key history top");
    check_sets();
    check_incremental_state();
}
