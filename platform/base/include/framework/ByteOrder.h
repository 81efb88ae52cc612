/*
 * Converts 16- and 32-bit values to network (big-endian) order, picked at compile time: big-endian
 * hosts return the value unchanged, others reverse its bytes.
 */
#pragma once

#include <bit>
#include <cstdint>

namespace zel::framework {

/// Host to network byte order.
inline uint16_t htonU16(uint16_t value)
{
    if constexpr (std::endian::native == std::endian::big)
        return value;
    return static_cast<uint16_t>((value >> 8) | (value << 8));
}

inline uint32_t htonU32(uint32_t value)
{
    if constexpr (std::endian::native == std::endian::big)
        return value;
    // Each byte moves to the mirrored position, so 0x11223344 becomes 0x44332211.
    return ((value & 0xFFu) << 24) | ((value & 0xFF00u) << 8) | ((value >> 8) & 0xFF00u) | (value >> 24);
}

} // namespace zel::framework
