// The bounded memory stream and the network byte order helpers.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "framework/ByteOrder.h"
#include "framework/MemoryStream.h"

namespace zel::framework::test {

// Catches a write that passes the end of the buffer, or writes part of itself there.
TEST(MemoryStream, RefusesAWriteThatDoesNotFitWhole)
{
    std::array<uint8_t, 6> buffer{};
    buffer.fill(0xEE);
    {
        CMemoryStream stream(buffer.data(), 4, false);
        const uint16_t a = htonU16(0x0102);
        const uint32_t b = htonU32(0x03040506);
        EXPECT_TRUE(stream.Write(&a, sizeof a));
        EXPECT_FALSE(stream.Write(&b, sizeof b));
        EXPECT_EQ(stream.GetPosition(), 2u);
        EXPECT_TRUE(stream.Write(&a, sizeof a));
        EXPECT_FALSE(stream.Write(&a, 1));
        EXPECT_EQ(stream.GetPosition(), 4u);
    }
    EXPECT_EQ(buffer, (std::array<uint8_t, 6>{0x01, 0x02, 0x01, 0x02, 0xEE, 0xEE}));
}

// Catches a stream that frees a buffer it does not own, or keeps one it does.
TEST(MemoryStream, FreesOnlyAnOwnedBuffer)
{
    uint8_t local[2] = {};
    { CMemoryStream borrowed(local, sizeof local, false); }
    { CMemoryStream owned(new uint8_t[8], 8, true); }
    CMemoryStream none(nullptr, 8, false);
    EXPECT_EQ(none.GetSize(), 0u);
    EXPECT_FALSE(none.Write(local, 1));
}

} // namespace zel::framework::test
