// Blocks for the big tables: zeroed, aligned for large pages, and refused
// rather than overflowing when the size cannot be had.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "platform/memory.h"

namespace {

TEST(LargeAlloc, ZeroedAlignedAndWritableToItsLastByte) {
    const size_t sizes[] = {1, LARGE_PAGE_BYTES, 3 * LARGE_PAGE_BYTES + 5};
    for (size_t bytes : sizes) {
        auto* block = static_cast<unsigned char*>(large_alloc(bytes));
        ASSERT_NE(block, nullptr) << bytes;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % LARGE_PAGE_BYTES, 0u) << bytes;
        EXPECT_EQ(block[0], 0);
        EXPECT_EQ(block[bytes - 1], 0);
        std::memset(block, 0xa5, bytes);
        EXPECT_EQ(block[bytes - 1], 0xa5);
        large_free(block, bytes);
    }
}

TEST(LargeAlloc, RefusesNothingAndTheImpossible) {
    EXPECT_EQ(large_alloc(0), nullptr);
    EXPECT_EQ(large_alloc(SIZE_MAX), nullptr);
    EXPECT_EQ(large_alloc(SIZE_MAX - LARGE_PAGE_BYTES), nullptr);
    large_free(nullptr, 0);
}

} // namespace
