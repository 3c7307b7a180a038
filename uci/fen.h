// FEN text: the piece placement, side to move, castling rights, en passant
// square and half-move clock of a position.
#pragma once

#include <cstdint>
#include <string_view>

inline constexpr std::string_view START_FEN =
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// Sets up the position of a FEN and returns the text after its sixth field.
// Missing fields count as absent: the side to move stays, no castling, no en
// passant square, clock 0; a word "moves" ends the fields early.
std::string_view parse_fen(std::string_view text);

// Fills piece_on from the first FEN field.
void parse_placement(std::string_view field);

// Castling rights of a FEN field: one of the sixteen usual texts, otherwise
// the letters K, Q, k, q read one by one.
uint8_t parse_castling(std::string_view field);
