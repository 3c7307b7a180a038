#include "uci/move_text.h"

#include "board/castling.h"
#include "board/position.h"
#include "uci/options.h"

namespace {

// The square named by a file letter and a rank digit, or -1.
Square square_from_text(char file, char rank) {
    if (file < 'a' || file > 'h' || rank < '1' || rank > '8') return -1;
    return square_at(file - 'a', rank - '1');
}

Move promotion_kind(char letter) {
    switch (letter) {
    case 'n':
        return MOVE_PROMO_KNIGHT;
    case 'b':
        return MOVE_PROMO_BISHOP;
    case 'r':
        return MOVE_PROMO_ROOK;
    case 'q':
        return MOVE_PROMO_QUEEN;
    default:
        return 0;
    }
}

// Chess960 castling text: the king on `from` takes its own rook on `to`,
// the pair a castling right names. The castling move, or 0.
Move castling_onto_rook(Square from, Square to) {
    const PieceCode king = position().piece_on[from];
    if ((king & 7) != W_KING || position().piece_on[to] != king + (W_ROOK - W_KING)) return 0;
    for (const CastlingPath& path : castling_paths)
        if (path.king_from == from && path.rook_from == to)
            return make_move_code(from, path.king_to, MOVE_CASTLE);
    return 0;
}

// The rook square a castling move is written with in Chess960.
Square castling_rook_square(Move move) {
    const int index =
        (rank_of(move_from(move)) == 7 ? 2 : 0) + (file_of(move_to(move)) == 6 ? 0 : 1);
    return castling_paths[index].rook_from;
}

} // namespace

Move move_from_text(std::string_view word) {
    if (word.size() < 4) return 0;
    Square from = square_from_text(word[0], word[1]);
    Square to = square_from_text(word[2], word[3]);
    if (from < 0 || to < 0) return 0;
    Move move = make_move_code(from, to);
    if (chess960) {
        if (const Move castling = castling_onto_rook(from, to)) return castling;
    }
    if (move != 0) {
        PieceCode piece = position().piece_on[from];
        int distance = to > from ? to - from : from - to;
        if ((piece == W_KING || piece == B_KING) && distance == 2 && !chess960) move |= MOVE_CASTLE;
        // En passant lands on an empty square, diagonally. A FEN may name a
        // square no double push has left: a pawn going straight onto it, or
        // taking a piece that stands on it, makes an ordinary move.
        if (to != 0 && to == current().ep_square && (piece & 7) == W_PAWN &&
            file_of(from) != file_of(to) && position().piece_on[to] == EMPTY)
            move |= MOVE_EN_PASSANT;
    }
    if (word.size() == 5) move = Move(move + promotion_kind(word[4]));
    return move;
}

const char* move_to_text(Move move, char (&buffer)[MOVE_TEXT_SIZE]) {
    if (move == 0) {
        std::string_view none = "NULL";
        for (size_t i = 0; i < none.size(); ++i)
            buffer[i] = none[i];
        buffer[none.size()] = '\0';
        return buffer;
    }
    Square from = move_from(move), to = move_to(move);
    if (chess960 && move_kind(move) == MOVE_CASTLE) to = castling_rook_square(move);
    int n = 0;
    buffer[n++] = char('a' + file_of(from));
    buffer[n++] = char('1' + rank_of(from));
    buffer[n++] = char('a' + file_of(to));
    buffer[n++] = char('1' + rank_of(to));
    if (is_promotion(move)) buffer[n++] = "0123nbrq"[(move >> 12) & 7];
    buffer[n] = '\0';
    return buffer;
}
