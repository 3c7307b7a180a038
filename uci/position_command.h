// The position command: a FEN or the start position, then a list of moves.
#pragma once

#include <string_view>

// Text after "position " (startpos | fen FIELDS) [moves MOVE...].
void parse_position(std::string_view text);

// For the developer tool: the position read as a Chess960 one, which reads
// every standard FEN as before; UCI_Chess960 is left on (castling written as
// the king taking its rook) only when a right names a king or rook off the
// standard squares.
void parse_position_any_castling(std::string_view text);
