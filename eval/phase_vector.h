// A material term as four values, for the game phases 32, 24, 8 and 0
// (lane 0 = full board ... lane 3 = bare kings and pawns). The lanes are
// independent, so they are kept apart rather than packed into one word.
#pragma once

#include <cstdint>

struct PhaseVector {
    int16_t lane[4];

    constexpr PhaseVector operator+(const PhaseVector& o) const {
        return {{int16_t(lane[0] + o.lane[0]), int16_t(lane[1] + o.lane[1]),
                 int16_t(lane[2] + o.lane[2]), int16_t(lane[3] + o.lane[3])}};
    }
    constexpr PhaseVector operator-(const PhaseVector& o) const { return *this + o * -1; }
    constexpr PhaseVector operator*(int n) const {
        return {{int16_t(lane[0] * n), int16_t(lane[1] * n), int16_t(lane[2] * n),
                 int16_t(lane[3] * n)}};
    }
    constexpr bool operator==(const PhaseVector&) const = default;
};

// base * numerator / denominator in every lane, truncating.
constexpr PhaseVector scaled(const PhaseVector& base, int numerator, int denominator) {
    PhaseVector v{};
    for (int i = 0; i < 4; ++i)
        v.lane[i] = int16_t(base.lane[i] * numerator / denominator);
    return v;
}

// The value at phase p (0..32), interpolated linearly between the two
// neighbouring lanes, truncating toward zero.
constexpr int interpolate(const PhaseVector& v, int p) {
    if (p <= 8) return (p * v.lane[2] + (8 - p) * v.lane[3]) / 8;
    if (p <= 24) return ((p - 8) * v.lane[1] + (24 - p) * v.lane[2]) / 16;
    return ((p - 24) * v.lane[0] + (32 - p) * v.lane[1]) / 8;
}
