#include "uci/castling_field.h"

#include "board/castling.h"
#include "board/position.h"

namespace {

// The square a right names when it names no rook (or two).
constexpr Square NO_ROOK = -1;

constexpr PieceCode king_of(Colour c) { return c == White ? W_KING : B_KING; }
constexpr PieceCode rook_of(Colour c) { return c == White ? W_ROOK : B_ROOK; }
constexpr int back_rank(Colour c) { return c == White ? 0 : 7; }

// The king of colour c on its back rank, or -1.
Square back_rank_king(Colour c) {
    for (int file = 0; file < 8; ++file)
        if (position().piece_on[square_at(file, back_rank(c))] == king_of(c))
            return square_at(file, back_rank(c));
    return -1;
}

// The rook of colour c farthest from its king towards the h-file (short)
// or the a-file, or NO_ROOK.
Square outermost_rook(Colour c, Square king, bool short_side) {
    const int step = short_side ? -1 : 1;
    for (int file = short_side ? 7 : 0; file != file_of(king); file += step)
        if (position().piece_on[square_at(file, back_rank(c))] == rook_of(c))
            return square_at(file, back_rank(c));
    return NO_ROOK;
}

struct NamedRight {
    int index; // bit number of the right
    Square rook;
};

// The right a letter names: 'k', 'q' or a file letter, in lower case, of colour c.
NamedRight name_right(Colour c, char letter, Square king) {
    if (letter == 'k' || letter == 'q') {
        const bool short_side = letter == 'k';
        return {2 * c + (short_side ? 0 : 1),
                king < 0 ? NO_ROOK : outermost_rook(c, king, short_side)};
    }
    const int file = letter - 'a';
    const Square square = square_at(file, back_rank(c));
    // Without a king on the back rank the wing is a guess; the right fails anyway.
    const bool short_side = king < 0 ? file >= 4 : file > file_of(king);
    const bool named =
        king >= 0 && file != file_of(king) && position().piece_on[square] == rook_of(c);
    return {2 * c + (short_side ? 0 : 1), named ? square : NO_ROOK};
}

} // namespace

uint8_t parse_castling_960(std::string_view field) {
    const Square kings[2] = {back_rank_king(White), back_rank_king(Black)};
    Square rooks[4] = {NO_ROOK, NO_ROOK, NO_ROOK, NO_ROOK};
    uint8_t rights = 0;
    for (char c : field) {
        const Colour colour = c >= 'A' && c <= 'Z' ? White : Black;
        const char letter = colour == White ? char(c - 'A' + 'a') : c;
        if (letter != 'k' && letter != 'q' && (letter < 'a' || letter > 'h')) continue;
        const NamedRight right = name_right(colour, letter, kings[colour]);
        const uint8_t bit = uint8_t(1u << right.index);
        // A right named twice must name the same rook both times.
        rooks[right.index] =
            (rights & bit) && rooks[right.index] != right.rook ? NO_ROOK : right.rook;
        rights |= bit;
    }
    clear_castling();
    for (int index = 0; index < 4; ++index)
        if (rooks[index] != NO_ROOK)
            add_castling_right(Colour(index / 2), kings[index / 2], rooks[index]);
    return rights;
}
