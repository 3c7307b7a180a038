#include "uci/fen.h"

#include <cstring>

#include "board/bitops.h"
#include "board/castling.h"
#include "board/position.h"
#include "board/side.h"
#include "uci/castling_field.h"
#include "uci/options.h"
#include "uci/setup_position.h"
#include "uci/text.h"

namespace {

// Words longer than this are read only up to it.
constexpr size_t MAX_FIELD_LENGTH = 1023;

// The next FEN field, or nothing once the fields give way to the move list.
std::string_view next_field(WordReader& words) {
    if (words.peek() == "moves") return {};
    return words.next().substr(0, MAX_FIELD_LENGTH);
}

void parse_side_to_move(std::string_view field) {
    if (field.empty()) return;
    if (field[0] == 'w')
        position().white_to_move = 1;
    else if (field[0] == 'b')
        position().white_to_move = 0;
}

// The en passant square is kept where a pawn of the side to move stands
// diagonally behind it, whatever its rank; the generators take en passant only
// where the board shows the double push that left it. The board's squares are
// read from piece_on (the bitboards are rebuilt later by the set-up), and the
// attack table keeps the look-up on the board at its edges.
template <Colour Us>
uint8_t capturable_en_passant(Square square) {
    using S = Side<Us>;
    for (Bitboard from = pawn_attacks[~Us][square]; from;)
        if (position().piece_on[pop_lsb(from)] == S::pawn) return uint8_t(square);
    return 0;
}

uint8_t parse_en_passant(std::string_view field) {
    if (field.size() < 2) return 0;
    int file = field[0] - 'a', rank = field[1] - '1';
    if (file < 0 || file > 7 || rank < 0 || rank > 7) return 0;
    Square square = square_at(file, rank);
    if (square == 0) return 0;
    return position().white_to_move ? capturable_en_passant<White>(square)
                                    : capturable_en_passant<Black>(square);
}

void clear_game_records() {
    std::memset(ply_stack(), 0, CLEARED_PLY_RECORDS * sizeof(PlyState));
    position().ply_state = &ply_stack()[0];
    // The moves that follow push their keys from the bottom again.
    key_history_top() = 0;
}

} // namespace

uint8_t parse_castling(std::string_view field) {
    static constexpr std::string_view texts[16] = {
        "-", "K",  "Q",  "KQ",  "k",  "Kk",  "Qk",  "KQk",
        "q", "Kq", "Qq", "KQq", "kq", "Kkq", "Qkq", "KQkq",
    };
    for (uint8_t value = 0; value < 16; ++value)
        if (field == texts[value]) return value;
    uint8_t rights = 0;
    for (char c : field) {
        if (c == 'K')
            rights |= 1;
        else if (c == 'Q')
            rights |= 2;
        else if (c == 'k')
            rights |= 4;
        else if (c == 'q')
            rights |= 8;
    }
    return rights;
}

void parse_placement(std::string_view field) {
    std::memset(position().piece_on, EMPTY, sizeof position().piece_on);
    int rank = 7, file = 0;
    for (char c : field) {
        if (rank == 0 && file > 7) break;
        if (c == '/') {
            --rank;
            file = 0;
            continue;
        }
        if (c >= '1' && c <= '8') {
            file += c - '0';
            continue;
        }
        PieceCode piece = EMPTY;
        switch (c) {
        case 'P':
            piece = W_PAWN;
            break;
        case 'N':
            piece = W_KNIGHT;
            break;
        case 'K':
            piece = W_KING;
            break;
        case 'R':
            piece = W_ROOK;
            break;
        case 'Q':
            piece = W_QUEEN;
            break;
        case 'B':
            piece = W_LIGHT_BISHOP;
            break;
        case 'p':
            piece = B_PAWN;
            break;
        case 'n':
            piece = B_KNIGHT;
            break;
        case 'k':
            piece = B_KING;
            break;
        case 'r':
            piece = B_ROOK;
            break;
        case 'q':
            piece = B_QUEEN;
            break;
        case 'b':
            piece = B_LIGHT_BISHOP;
            break;
        default:
            continue; // not a piece letter: skipped in place
        }
        if (rank >= 0 && file <= 7) {
            Square square = square_at(file, rank);
            // A bishop's code says which colour of squares it runs on.
            if (is_bishop(piece) && (DARK_SQUARES >> square & 1)) ++piece;
            position().piece_on[square] = piece;
        }
        ++file;
    }
}

std::string_view parse_fen(std::string_view text) {
    WordReader words(text);
    parse_placement(next_field(words));
    clear_game_records();
    PlyState& state = current();
    parse_side_to_move(next_field(words));
    const std::string_view castling = next_field(words);
    if (chess960) {
        state.castling = parse_castling_960(castling);
    } else {
        set_standard_castling();
        state.castling = parse_castling(castling);
    }
    state.ep_square = parse_en_passant(next_field(words));
    int64_t clock = parse_integer(next_field(words), 255);
    state.reversible = uint8_t(clock < 0 ? 0 : clock);
    next_field(words); // the move number plays no part
    setup_position();
    return words.rest();
}
