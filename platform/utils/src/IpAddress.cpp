/*
 * Implements CIpAddress on a single 32-bit value. Text is converted through the shared
 * inet_pton/inet_ntop helpers by way of network-order bytes. The network, host and mask operations
 * all build on MaskValue, and byte indexes count from the most significant octet and are checked
 * before use.
 */
#include "common/IpAddress.h"

#include "AddressText.h"

#include <ostream>
#include <stdexcept>

namespace zel::common {

namespace {

uint32_t MaskValue(uint8_t prefixLength)
{
    // Handled apart because shifting a 32-bit value by 32 is undefined. A prefix length of 24
    // gives 0xFFFFFFFF << 8, which is 0xFFFFFF00.
    if (prefixLength == 0) {
        return 0;
    }
    if (prefixLength >= CIpAddress::MAX_PREFIX_LENGTH) {
        return 0xFFFFFFFFu;
    }
    return 0xFFFFFFFFu << (CIpAddress::MAX_PREFIX_LENGTH - prefixLength);
}

void CheckByteIndex(std::size_t index)
{
    if (index >= CIpAddress::SIZE) {
        throw std::out_of_range("CIpAddress: byte index " + std::to_string(index) + " out of range");
    }
}

} // namespace

// bytes[0] becomes the top octet: {10,0,0,1} gives 0x0A000001.
CIpAddress::CIpAddress(std::span<const uint8_t, SIZE> bytes)
    : m_value((uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) | bytes[3])
{
}

bool CIpAddress::CopyFromString(const std::string& text)
{
    std::array<uint8_t, SIZE> bytes{};
    // Parsing into a scratch array leaves this address unchanged when the text is refused.
    if (!detail::ParseAddressText(AF_INET, text, bytes.data())) {
        return false;
    }
    *this = CIpAddress(bytes);
    return true;
}

std::string CIpAddress::ToString() const
{
    const std::array<uint8_t, SIZE> bytes = GetBytes();
    return detail::FormatAddressText(AF_INET, bytes.data());
}

std::array<uint8_t, CIpAddress::SIZE> CIpAddress::GetBytes() const
{
    return {static_cast<uint8_t>(m_value >> 24), static_cast<uint8_t>(m_value >> 16),
            static_cast<uint8_t>(m_value >> 8), static_cast<uint8_t>(m_value)};
}

uint8_t CIpAddress::GetByte(std::size_t index) const
{
    CheckByteIndex(index);
    // Index 0 shifts by 24 and index 3 by 0, matching the order of GetBytes.
    return static_cast<uint8_t>(m_value >> (8 * (SIZE - 1 - index)));
}

void CIpAddress::SetByte(std::size_t index, uint8_t value)
{
    CheckByteIndex(index);
    const uint32_t shift = 8 * (SIZE - 1 - index);
    // Clears the old octet before or-ing in the new one. Index 2, for example, uses a shift of 8.
    m_value = (m_value & ~(0xFFu << shift)) | (uint32_t{value} << shift);
}

CIpAddress CIpAddress::MaskFromPrefixLength(uint8_t prefixLength)
{
    return CIpAddress(MaskValue(prefixLength));
}

CIpAddress CIpAddress::GetNetwork(uint8_t prefixLength) const
{
    return CIpAddress(m_value & MaskValue(prefixLength));
}

CIpAddress CIpAddress::GetHost(uint8_t prefixLength) const
{
    return CIpAddress(m_value & ~MaskValue(prefixLength));
}

CIpAddress& CIpAddress::SetHost(const CIpAddress& host, uint8_t prefixLength)
{
    const uint32_t mask = MaskValue(prefixLength);
    // The network bits come from this address and the host bits from host.
    m_value = (m_value & mask) | (host.m_value & ~mask);
    return *this;
}

bool CIpAddress::IsLinkLocalAddr() const
{
    return (m_value >> 16) == 0xA9FEu;
}

CIpAddress CIpAddress::operator<<(uint32_t count) const
{
    // Guarded because a shift of 32 or more is undefined for uint32_t.
    if (count >= 8 * SIZE) {
        return CIpAddress();
    }
    return CIpAddress(m_value << count);
}

CIpAddress& CIpAddress::operator<<=(uint32_t count)
{
    return *this = *this << count;
}

std::ostream& operator<<(std::ostream& out, const CIpAddress& address)
{
    return out << address.ToString();
}

} // namespace zel::common
