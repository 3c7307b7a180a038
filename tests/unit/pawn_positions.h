// Positions for the pawn-structure and pawn-ending tests, and their twins with
// the colours exchanged.
#pragma once

#include <cctype>
#include <string>

#include "board_fixture.h"

namespace pawn_test {

// "board side castling", e.g. "4k3/8/8/8/8/8/P7/4K3 w -".
inline void set_up(const std::string& fen) { board_fixture::set_position(fen); }

// The same position with the colours exchanged and the board turned over
// (square s becomes s ^ 56), the other side to move.
inline std::string colour_mirror(const std::string& fen) {
    const size_t space = fen.find(' ');
    std::string board = fen.substr(0, space), ranks[8], out;
    for (int r = 0, start = 0; r < 8; ++r) {
        const size_t end = board.find('/', start);
        ranks[r] = board.substr(start, end == std::string::npos ? std::string::npos : end - start);
        start = int(end) + 1;
    }
    auto swap_case = [](char c) {
        return char(std::isupper(c) ? std::tolower(c) : std::toupper(c));
    };
    for (int r = 7; r >= 0; --r) {
        for (char c : ranks[r])
            out += std::isalpha(c) ? swap_case(c) : c;
        if (r) out += '/';
    }
    out += fen.compare(space, 2, " w") == 0 ? " b " : " w ";
    std::string rights;
    for (char c : fen.substr(space + 3))
        rights += std::isalpha(c) ? swap_case(c) : c;
    return out + (rights.empty() ? "-" : rights);
}

} // namespace pawn_test
