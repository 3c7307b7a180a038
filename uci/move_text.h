// Moves in coordinate notation: e2e4, e1g1 for castling (with UCI_Chess960
// the king onto its own rook: e1h1, b1a1), e7e8q for promotions.
#pragma once

#include <string_view>

#include "board/types.h"

// Four characters and a promotion letter, plus the terminating zero.
inline constexpr int MOVE_TEXT_SIZE = 6;

// The move a word names in the current position, with its kind bits (castling
// when a king moves two files, or with UCI_Chess960 onto its castling rook, en passant onto the en
// passant square, promotion by a fifth letter). Words that do not name two squares give 0.
Move move_from_text(std::string_view word);

// "NULL" for no move; writes into buffer and returns it.
const char* move_to_text(Move move, char (&buffer)[MOVE_TEXT_SIZE]);
