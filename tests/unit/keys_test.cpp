/*
 * Pins the random hash keys to exact values: first the two generators on their own, then the
 * finished tables against a fresh generator drawn in the same order. The tables come from one
 * stream of draws, so a single extra or missing draw shifts the keys that follow it.
 */
#include <gtest/gtest.h>

#include <set>

#include "board/key_generators.h"
#include "board/keys.h"

namespace {

// The build's generator, fresh.
auto build_generator() {
    // if constexpr lets the two returns have different types; with a plain if, deducing auto would
    // fail.
    if constexpr (is_32bit_build)
        return KeyTwister();
    else
        return KeyLcg();
}

} // namespace

TEST(KeyGenerators, CongruentialSampleValues) {
    KeyLcg random;
    EXPECT_EQ(random.draw(), 0x79a51220u);
    // A second generator, because the draw above has already advanced the first.
    KeyLcg keys;
    EXPECT_EQ(keys.key(), 0x1220ab8c8d92bd3dULL); // side_key
    EXPECT_EQ(keys.key(), 0x11c6f2a70f50e768ULL); // castle_keys[1]
    EXPECT_EQ(keys.key(), 0x29bd74fc1f7a30a0ULL); // castle_keys[2]
}

TEST(KeyGenerators, TwisterIsTheStandardMt19937) {
    // With the reference 1812433253 seeding of 5489, the 10000th output of
    // MT19937 is 4123659995.
    KeyTwister random;
    random.state[0] = 5489;
    for (uint32_t i = 1; i < 624; ++i)
        random.state[i] = 1812433253u * (random.state[i - 1] ^ (random.state[i - 1] >> 30)) + i;
    // Marks the block of 624 words as used up, so the next draw has to generate a new one.
    random.next = 624;
    EXPECT_EQ(random.draw(), 3499211612u);
    for (int i = 2; i < 10000; ++i)
        random.draw();
    EXPECT_EQ(random.draw(), 4123659995u);
}

TEST(KeyGenerators, TwisterSeedsFromTheTopWordDown) {
    const KeyTwister random;
    EXPECT_EQ(random.state[623], 0x934b29cfu);
    EXPECT_EQ(random.state[622], 0x934b29cfu * 69069u);
    uint32_t bottom = 0x934b29cfu;
    for (int i = 0; i < 623; ++i)
        bottom *= 69069u;
    EXPECT_EQ(random.state[0], bottom);
}

TEST(KeyGenerators, TwisterKeyIsFirstOutputThenSecond) {
    KeyTwister draws, keys;
    // Two statements fix which draw comes first; within one expression the order of the calls
    // would not be specified.
    const uint64_t high = draws.draw();
    const uint64_t low = draws.draw();
    EXPECT_EQ(keys.key(), high << 32 | low);
}

TEST(Keys, SampleValuesOfTheCongruentialBuild) {
    if constexpr (is_32bit_build) GTEST_SKIP() << "the 32-bit build draws from the twister";
    EXPECT_EQ(side_key, 0x1220ab8c8d92bd3dULL);
    EXPECT_EQ(castle_keys[1], 0x11c6f2a70f50e768ULL);
    EXPECT_EQ(castle_keys[2], 0x29bd74fc1f7a30a0ULL);
}

// side, four castling rights, 16 x 64 piece keys (piece outer), 8 files.
TEST(Keys, DrawnInTheFixedOrder) {
    auto random = build_generator();
    EXPECT_EQ(side_key, random.key());
    for (int right : {1, 2, 4, 8})
        EXPECT_EQ(castle_keys[right], random.key()) << right;
    // Rows 0 and 8 are drawn too, though the distinctness test below leaves them out.
    for (int p = 0; p < 16; ++p)
        for (int s = 0; s < 64; ++s)
            ASSERT_EQ(piece_keys[p][s], random.key()) << p << " " << s;
    for (int f = 0; f < 8; ++f)
        EXPECT_EQ(ep_keys[f], random.key()) << f;
}

TEST(Keys, CastlingKeysCombineByXor) {
    EXPECT_EQ(castle_keys[0], 0u);
    EXPECT_EQ(castle_keys[15], castle_keys[1] ^ castle_keys[2] ^ castle_keys[4] ^ castle_keys[8]);
    // A change of rights therefore needs one lookup: going from 15 to 12 changes the key by
    // castle_keys[3].
    for (int a = 0; a < 16; ++a)
        for (int b = 0; b < 16; ++b)
            EXPECT_EQ(castle_keys[a] ^ castle_keys[b], castle_keys[a ^ b]) << a << " " << b;
}

TEST(Keys, UsedKeysAreDistinctAndNonZero) {
    std::set<uint64_t> seen{side_key};
    for (int right : {1, 2, 4, 8})
        seen.insert(castle_keys[right]);
    for (int p = 1; p < 16; ++p)
        if (p != 8)
            for (int s = 0; s < 64; ++s)
                seen.insert(piece_keys[p][s]);
    for (uint64_t k : ep_keys)
        seen.insert(k);
    // 1 + 4 + 896 + 8 = 909; a set drops duplicates, so a repeated key would make it smaller.
    EXPECT_EQ(seen.size(), 1u + 4 + 14 * 64 + 8);
    EXPECT_EQ(seen.count(0), 0u);
    EXPECT_NE(PAWN_KEY_OFFSET, 0u);
}
