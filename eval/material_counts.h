// Piece counts of one side as the material table sees them, decoded from a
// table index. Used while the table is built.
#pragma once

#include <cstdint>

struct SideMaterial {
    int pawns, knights, light_bishops, dark_bishops, rooks, queens;

    constexpr int bishops() const { return light_bishops + dark_bishops; }
    constexpr int minors() const { return knights + bishops(); }
    // Units: a minor counts 1, a rook 2, a queen 4.
    constexpr int units() const { return minors() + 2 * rooks + 4 * queens; }
    // Weight: the classical 3, 5 and 9.
    constexpr int weight() const { return 3 * minors() + 5 * rooks + 9 * queens; }
    constexpr bool has_piece() const { return units() > 0; }
    // The pieces, pawns aside, are exactly q queens, r rooks and m minors.
    constexpr bool is(int q, int r, int m) const {
        return queens == q && rooks == r && minors() == m;
    }
    constexpr bool only_knights(int n) const { return is(0, 0, n) && knights == n; }
    constexpr bool only_bishops(int b) const { return is(0, 0, b) && bishops() == b; }
    constexpr bool lone_minor() const { return is(0, 0, 1); }
};

struct MaterialCounts {
    SideMaterial white, black;
};

// The mixed-radix digits of a table index.
constexpr MaterialCounts decode_material_index(uint32_t i) {
    MaterialCounts c{};
    c.white.queens = int(i % 2);
    c.black.queens = int(i / 2 % 2);
    c.white.rooks = int(i / 4 % 3);
    c.black.rooks = int(i / 12 % 3);
    c.white.light_bishops = int(i / 36 % 2);
    c.white.dark_bishops = int(i / 72 % 2);
    c.black.light_bishops = int(i / 144 % 2);
    c.black.dark_bishops = int(i / 288 % 2);
    c.white.knights = int(i / 576 % 3);
    c.black.knights = int(i / 1728 % 3);
    c.white.pawns = int(i / 5184 % 9);
    c.black.pawns = int(i / 46656 % 9);
    return c;
}

// Game phase: minors 1, rooks 3, queens 6, both sides (0..32 inside the table).
constexpr int material_phase(const MaterialCounts& c) {
    auto side = [](const SideMaterial& s) { return s.minors() + 3 * s.rooks + 6 * s.queens; };
    return side(c.white) + side(c.black);
}

// How far the stronger side can turn its material advantage into a win, in
// tenths: 10 keeps the full value, 0 makes it worthless.
int endgame_factor(const SideMaterial& strong, const SideMaterial& weak);
