/*
 * Implements CIpv6Address with 128-bit arithmetic built from two 64-bit halves. A full-width left
 * shift underlies the masks. The prefix operations turn a prefix length into a block of
 * 2^BlockShift addresses and a distance of step * count * block. Divide runs a bit-by-bit long
 * division through DivideRoundDown and caps the result at 32 bits. Text and byte forms go through
 * network-order arrays, with bytes 0 to 7 forming the upper half.
 */
#include "common/Ipv6Address.h"

#include "AddressText.h"

#include <algorithm>
#include <limits>
#include <ostream>
#include <stdexcept>

namespace zel::common {

namespace {

constexpr uint64_t ALL_ONES = std::numeric_limits<uint64_t>::max();

void CheckByteIndex(std::size_t index)
{
    if (index >= CIpv6Address::SIZE) {
        throw std::out_of_range("CIpv6Address: byte index " + std::to_string(index) + " out of range");
    }
}

/// log2 of the block of a prefix length: (128 - L) mod 128.
uint32_t BlockShift(uint8_t prefixLength)
{
    // A prefix length of 64 gives 64, while both 0 and 128 give 0, which is a block of one
    // address.
    return (uint32_t{CIpv6Address::MAX_PREFIX_LENGTH} - prefixLength) % CIpv6Address::MAX_PREFIX_LENGTH;
}

/// step * 2^shift * count modulo 2^128. The product of two 32-bit numbers is
/// exact in 64 bits.
CIpv6Address Distance(uint8_t prefixLength, uint32_t step, uint32_t count)
{
    // With length 64, step 2 and count 3, 6 << 64 is (6, 0). Bits shifted past bit 127 are lost,
    // which gives the modulo.
    return CIpv6Address(0, uint64_t{step} * count) << BlockShift(prefixLength);
}

bool BitSet(const CIpv6Address& value, uint32_t bit)
{
    // Bits 64 and above are read from the upper half, shifted down by 64.
    return bit >= 64 ? ((value.GetHigh() >> (bit - 64)) & 1) != 0 : ((value.GetLow() >> bit) & 1) != 0;
}

/// value / divisor rounded down, for a divisor that is not zero (restoring
/// long division over all 128 bits).
CIpv6Address DivideRoundDown(const CIpv6Address& value, const CIpv6Address& divisor)
{
    CIpv6Address quotient;
    CIpv6Address remainder;
    // Walks the bits of value from 127 down to 0, bringing each into the remainder. Whenever the
    // divisor fits, it is subtracted and that quotient bit is set.
    for (uint32_t bit = CIpv6Address::MAX_PREFIX_LENGTH; bit-- > 0;) {
        // The remainder before the shift is at most value / 2^(bit + 1), below
        // 2^127, so no bit is shifted out.
        remainder = (remainder << 1) | CIpv6Address(0, BitSet(value, bit) ? 1 : 0);
        if (remainder >= divisor) {
            remainder -= divisor;
            quotient = quotient | (CIpv6Address(0, 1) << bit);
        }
    }
    return quotient;
}

} // namespace

CIpv6Address::CIpv6Address(std::span<const uint8_t, SIZE> bytes)
{
    for (std::size_t i = 0; i < SIZE / 2; ++i) {
        // Bytes 0 to 7 fill the upper half and bytes 8 to 15 the lower half, each most significant
        // first.
        m_high = (m_high << 8) | bytes[i];
        m_low = (m_low << 8) | bytes[SIZE / 2 + i];
    }
}

bool CIpv6Address::CopyFromString(const std::string& text)
{
    std::array<uint8_t, SIZE> bytes{};
    if (!detail::ParseAddressText(AF_INET6, text, bytes.data())) {
        return false;
    }
    *this = CIpv6Address(bytes);
    return true;
}

std::string CIpv6Address::ToString() const
{
    const std::array<uint8_t, SIZE> bytes = GetBytes();
    return detail::FormatAddressText(AF_INET6, bytes.data());
}

std::array<uint8_t, CIpv6Address::SIZE> CIpv6Address::GetBytes() const
{
    std::array<uint8_t, SIZE> bytes{};
    for (std::size_t i = 0; i < SIZE / 2; ++i) {
        // The first byte of each half takes bits 56 to 63, so GetBytes is the reverse of the byte
        // constructor.
        const unsigned shift = static_cast<unsigned>(8 * (SIZE / 2 - 1 - i));
        bytes[i] = static_cast<uint8_t>(m_high >> shift);
        bytes[i + SIZE / 2] = static_cast<uint8_t>(m_low >> shift);
    }
    return bytes;
}

uint8_t CIpv6Address::GetByte(std::size_t index) const
{
    CheckByteIndex(index);
    const uint64_t half = index < SIZE / 2 ? m_high : m_low;
    // Index 9 reads the lower half at shift 48.
    return static_cast<uint8_t>(half >> (8 * (SIZE / 2 - 1 - index % (SIZE / 2))));
}

void CIpv6Address::SetByte(std::size_t index, uint8_t value)
{
    CheckByteIndex(index);
    uint64_t& half = index < SIZE / 2 ? m_high : m_low;
    const uint32_t shift = 8 * (SIZE / 2 - 1 - index % (SIZE / 2));
    half = (half & ~(uint64_t{0xFF} << shift)) | (uint64_t{value} << shift);
}

CIpv6Address CIpv6Address::MaskFromPrefixLength(uint8_t prefixLength)
{
    // A shift of 128 (length 0) gives ::.
    const uint32_t hostBits = MAX_PREFIX_LENGTH - std::min(prefixLength, MAX_PREFIX_LENGTH);
    // A prefix length of 48 gives 80 host bits: the upper half is all ones shifted left by 16 and
    // the lower half is zero.
    return CIpv6Address(ALL_ONES, ALL_ONES) << hostBits;
}

CIpv6Address CIpv6Address::GetNetwork(uint8_t prefixLength) const
{
    return *this & MaskFromPrefixLength(prefixLength);
}

CIpv6Address CIpv6Address::GetHost(uint8_t prefixLength) const
{
    return *this & ~MaskFromPrefixLength(prefixLength);
}

CIpv6Address& CIpv6Address::SetHost(const CIpv6Address& host, uint8_t prefixLength)
{
    *this = GetNetwork(prefixLength) | host.GetHost(prefixLength);
    return *this;
}

bool CIpv6Address::IsLinkLocalAddr() const
{
    // Compares the top 10 bits of the address with the top 10 bits of 0xFE80 taken as a 16-bit
    // group.
    return (m_high >> 54) == (0xFE80u >> 6);
}

CIpv6Address CIpv6Address::RoundUpToPrefix(uint8_t prefixLength) const
{
    const uint32_t shift = BlockShift(prefixLength);
    const CIpv6Address block = CIpv6Address(0, 1) << shift;
    // Clears the bits below the block. With length 64, the address (1, 5) gives network (1, 0),
    // which differs, so (2, 0) is returned. In the last prefix the addition wraps to ::. A block
    // of 1 clears nothing, so the address comes back as it is.
    const CIpv6Address network = *this & ~(block - 1);
    if (network == *this) {
        return *this;
    }
    return network + block;
}

CIpv6Address CIpv6Address::GetNextIp(uint8_t prefixLength, uint32_t step, uint32_t count) const
{
    return *this + Distance(prefixLength, step, count);
}

CIpv6Address CIpv6Address::Subtract(uint8_t prefixLength, uint32_t step, uint32_t count) const
{
    return *this - Distance(prefixLength, step, count);
}

uint32_t CIpv6Address::Divide(uint8_t prefixLength, uint32_t step) const
{
    const CIpv6Address distance = Distance(prefixLength, step, 1);
    // Checked before DivideRoundDown, which needs a divisor that is not zero.
    if (distance == CIpv6Address()) {
        throw std::invalid_argument("CIpv6Address::Divide: zero distance between prefixes (step " +
                                    std::to_string(step) + ", prefix length " + std::to_string(prefixLength) + ")");
    }
    // The address (0x10, 0) with length 64 and step 4 has distance (4, 0) and quotient 4.
    const CIpv6Address quotient = DivideRoundDown(*this, distance);
    constexpr uint32_t MAX = std::numeric_limits<uint32_t>::max();
    // Any bit in the upper half, or a lower half above 32 bits, means the quotient exceeds 2^32 -
    // 1.
    if (quotient.m_high != 0 || quotient.m_low > MAX) {
        return MAX;
    }
    return static_cast<uint32_t>(quotient.m_low);
}

CIpv6Address CIpv6Address::operator<<(uint32_t count) const
{
    if (count >= MAX_PREFIX_LENGTH) {
        return CIpv6Address();
    }
    if (count >= 64) {
        // The lower half moves into the upper half, and bits past 128 drop.
        return CIpv6Address(m_low << (count - 64), 0);
    }
    // Handled apart because m_low >> 64 in the general case below would be undefined.
    if (count == 0) {
        return *this;
    }
    return CIpv6Address((m_high << count) | (m_low >> (64 - count)), m_low << count);
}

CIpv6Address& CIpv6Address::operator<<=(uint32_t count)
{
    return *this = *this << count;
}

std::ostream& operator<<(std::ostream& out, const CIpv6Address& address)
{
    return out << address.ToString();
}

} // namespace zel::common
