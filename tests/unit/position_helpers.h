// Setting up positions in tests and reading the board back as text.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "board/position.h"
#include "uci/fen.h"

namespace helpers {

// The first FEN field of the current board; both bishop codes read as B/b.
inline std::string placement_text() {
    static const char letters[] = ".PNKBBRQ.pnkbbrq";
    std::string text;
    for (int rank = 7; rank >= 0; --rank) {
        int empty = 0;
        for (int file = 0; file < 8; ++file) {
            PieceCode p = position().piece_on[square_at(file, rank)];
            if (p == EMPTY) {
                ++empty;
                continue;
            }
            if (empty) text += char('0' + empty);
            empty = 0;
            text += letters[p];
        }
        if (empty) text += char('0' + empty);
        if (rank) text += '/';
    }
    return text;
}

// Everything the engine writes while f runs.
template <typename F>
std::string output_of(F f) {
    testing::internal::CaptureStdout();
    f();
    return testing::internal::GetCapturedStdout();
}

// Sets up a FEN and returns the diagnostic lines it produced.
inline std::string set_fen(const std::string& fen) {
    return output_of([&] { parse_fen(fen); });
}

} // namespace helpers
