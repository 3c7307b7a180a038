#include "uci/setup_position.h"

#include <string>

#include "board/attacks.h"
#include "board/bitops.h"
#include "board/castling.h"
#include "board/keys.h"
#include "board/position.h"
#include "eval/evaluate.h"
#include "platform/platform.h"

bool position_ready;
bool position_searchable;

namespace {

void report(const char* reason) { write_line(std::string("error positional: ") + reason); }

int count(PieceCode piece) { return popcount(position().bitboards[piece]); }

// Board, keys, material and piece-square sum from piece_on.
void place_pieces() {
    PlyState& state = current();
    for (Bitboard& set : position().bitboards)
        set = 0;
    state.hash_key = state.pawn_key = 0;
    state.material_index = 0;
    state.pst_score = 0;
    for (Square s = 0; s < 64; ++s) {
        PieceCode p = position().piece_on[s];
        if (p == EMPTY) continue;
        state.pst_score += piece_square[p][s];
        state.hash_key ^= piece_keys[p][s];
        if ((p & 7) == W_PAWN) state.pawn_key ^= piece_keys[p][s];
        state.material_index += material_increment[p];
        position().bitboards[p] |= bit(s);
    }
    for (int p = 1; p < 8; ++p) {
        position().bitboards[WHITE_OCCUPANCY] |= position().bitboards[p];
        position().bitboards[BLACK_OCCUPANCY] |= position().bitboards[p + BLACK_BIT];
    }
    position().occupied =
        position().bitboards[WHITE_OCCUPANCY] | position().bitboards[BLACK_OCCUPANCY];
    rebuild_rotated_occupancy();
}

void check_piece_counts() {
    struct Limit {
        PieceCode white, black; // counted codes; a second pair for the bishops
        PieceCode white2, black2;
        int most;
        const char* white_text;
        const char* black_text;
    };
    static constexpr Limit limits[] = {
        {W_QUEEN, B_QUEEN, EMPTY, EMPTY, 9, "queen white > 9", "queen black > 9"},
        {W_ROOK, B_ROOK, EMPTY, EMPTY, 10, "rook white > 10", "rook black > 10"},
        {W_LIGHT_BISHOP, B_LIGHT_BISHOP, EMPTY, EMPTY, 9, "chiaro white > 9", "chiaro black > 9"},
        {W_DARK_BISHOP, B_DARK_BISHOP, EMPTY, EMPTY, 9, "dark white > 9", "dark black > 9"},
        {W_LIGHT_BISHOP, B_LIGHT_BISHOP, W_DARK_BISHOP, B_DARK_BISHOP, 10, "bishop white > 10",
         "bishop black > 10"},
        {W_KNIGHT, B_KNIGHT, EMPTY, EMPTY, 10, "knight white > 10", "knight black > 10"},
        {W_PAWN, B_PAWN, EMPTY, EMPTY, 8, "pawn white > 8", "pawn black > 8"},
    };
    if (count(W_KING) != 1) report("king white != 1");
    if (count(B_KING) != 1) report("king black != 1");
    for (const Limit& l : limits) {
        // bitboards[EMPTY] is the White occupancy: count the second code only when there is one.
        int white = count(l.white) + (l.white2 ? count(l.white2) : 0);
        int black = count(l.black) + (l.black2 ? count(l.black2) : 0);
        if (white > l.most) report(l.white_text);
        if (black > l.most) report(l.black_text);
    }
    if (popcount(position().bitboards[WHITE_OCCUPANCY]) > 16) report("piece white > 16");
    if (popcount(position().bitboards[BLACK_OCCUPANCY]) > 16) report("piece black > 16");
    Bitboard pawns = position().bitboards[W_PAWN] | position().bitboards[B_PAWN];
    if (pawns & 0xff000000000000ffULL) report("pawn rank one or eight");
}

// A right needs its king and rook where it names them: at home in
// standard chess, on the squares the Chess960 castling field named. Rights
// that fail are reported and kept as they were read; the generators castle
// only with both pieces there.
void check_castling() {
    const uint8_t rights = current().castling;
    for (int index = 0; index < 4; ++index) {
        const CastlingPath& path = castling_paths[index];
        const PieceCode colour = index < 2 ? PieceCode(0) : BLACK_BIT;
        if ((rights & (1u << index)) &&
            (position().piece_on[path.king_from] != (W_KING | colour) ||
             position().piece_on[path.rook_from] != (W_ROOK | colour))) {
            report("illegal castling");
            return;
        }
    }
}

// Lowest king square, or a1 for a side without a king (reported above).
uint8_t king_square_of(PieceCode king) {
    Bitboard kings = position().bitboards[king];
    return uint8_t(kings ? lsb(kings) : 0);
}

void add_state_keys() {
    PlyState& state = current();
    state.hash_key ^= castle_keys[state.castling];
    if (state.ep_square != 0) state.hash_key ^= ep_keys[state.ep_square & 7];
    state.pawn_key ^= castle_keys[state.castling] ^ PAWN_KEY_OFFSET ^
                      piece_keys[W_KING][position().king_square[White]] ^
                      piece_keys[B_KING][position().king_square[Black]];
    if (position().white_to_move) state.hash_key ^= side_key;
}

} // namespace

// The material table covers one queen, two rooks, one bishop of each square
// colour and two knights per side; anything more is marked for the fallback.
bool material_outside_table() {
    for (PieceCode colour : {PieceCode(0), BLACK_BIT})
        if (count(W_QUEEN | colour) > 1 || count(W_ROOK | colour) > 2 ||
            count(W_LIGHT_BISHOP | colour) > 1 || count(W_DARK_BISHOP | colour) > 1 ||
            count(W_KNIGHT | colour) > 2)
            return true;
    return false;
}

bool kings_in_place() { return count(W_KING) == 1 && count(B_KING) == 1; }

bool side_not_to_move_in_check() {
    const PlyState& state = current();
    return position().white_to_move ? (state.attacks[White] & position().bitboards[B_KING]) != 0
                                    : (state.attacks[Black] & position().bitboards[W_KING]) != 0;
}

void setup_position() {
    position_ready = false;
    place_pieces();
    if (material_outside_table()) current().material_index |= MATERIAL_OUTSIDE_TABLE;
    check_piece_counts();
    position().king_square[White] = king_square_of(W_KING);
    position().king_square[Black] = king_square_of(B_KING);
    check_castling();
    add_state_keys();
    // Full window, no previous move: the root of a search reads this record's
    // evaluation fields, and the checks below its attack sets.
    evaluate(NO_LOWER_BOUND, NO_UPPER_BOUND, 0);
    if (position().white_to_move && (current().attacks[White] & position().bitboards[B_KING]))
        report("white captures king");
    if (!position().white_to_move && (current().attacks[Black] & position().bitboards[W_KING]))
        report("black captures king");
    position_searchable = kings_in_place() && !side_not_to_move_in_check();
    position_ready = true;
}
