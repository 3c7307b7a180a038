// The position command: a FEN or the start position, then a list of moves.
#pragma once

#include <string_view>

// Text after "position " (startpos | fen FIELDS) [moves MOVE...].
void parse_position(std::string_view text);
