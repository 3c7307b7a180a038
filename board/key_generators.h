// The two fixed-seed generators the hash keys are drawn from. Each yields
// 64-bit keys through key(); the 64-bit variant uses the congruential one,
// the 32-bit variant the twister.
#pragma once

#include <cstdint>

// 64-bit linear congruential generator; a draw is the upper half of the state.
struct KeyLcg {
    uint64_t key_seed = 1;

    uint32_t draw() {
        key_seed = key_seed * 0x79a51220a173d66dULL + 1234567891ULL;
        return uint32_t(key_seed >> 32);
    }
    // Four draws, sixteen low bits of each, highest first.
    uint64_t key() {
        uint64_t k = 0;
        for (int i = 0; i < 4; ++i)
            k = (k << 16) | (draw() & 0xffff);
        return k;
    }
};

// Mersenne Twister MT19937 with the classic 69069 seeding, filled from the top
// word down: word 623 holds the seed, each lower word is 69069 times the one above.
struct KeyTwister {
    static constexpr int N = 624, M = 397;
    uint32_t state[N];
    int next = N;

    explicit KeyTwister(uint32_t seed = 0x934b29cfu) {
        state[N - 1] = seed;
        for (int i = N - 2; i >= 0; --i)
            state[i] = 69069u * state[i + 1];
    }

    uint32_t draw() {
        if (next >= N) twist();
        uint32_t y = state[next++];
        y ^= y >> 11;
        y ^= (y << 7) & 0x9d2c5680u;
        y ^= (y << 15) & 0xefc60000u;
        y ^= y >> 18;
        return y;
    }
    // First output in the upper half, second in the lower.
    uint64_t key() {
        const uint64_t high = draw();
        return (high << 32) | draw();
    }

  private:
    static uint32_t mix(uint32_t upper, uint32_t lower, uint32_t far) {
        const uint32_t y = (upper & 0x80000000u) | (lower & 0x7fffffffu);
        return far ^ (y >> 1) ^ ((y & 1) ? 0x9908b0dfu : 0u);
    }
    void twist() {
        for (int i = 0; i < N; ++i)
            state[i] = mix(state[i], state[(i + 1) % N], state[(i + M) % N]);
        next = 0;
    }
};
