// The castling field of a Chess960 FEN. K and Q (k and q for Black) name the
// outermost rook on that side of the king, a file letter (A-H for White,
// a-h for Black) the rook on that file; so the corner letters, the file
// letters and the mixed form that names an inner rook by its file all read.
#pragma once

#include <cstdint>
#include <string_view>

// The rights of the field, read against piece_on, with the castling tables
// set to the rooks they name. A right that names no rook of its side on the
// back rank beyond its king (or names two) is kept but names nothing, so the
// set-up reports it and the generators never castle with it.
uint8_t parse_castling_960(std::string_view field);
