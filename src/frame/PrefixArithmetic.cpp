#include "frame/PrefixArithmetic.h"

#include <stdexcept>
#include <string>

#include "framework/Exceptions.h"

namespace zel::kelvane {

using common::CIpAddress;
using common::CIpv6Address;

namespace {

/// The block of a prefix length: the shift count is taken modulo 32.
uint32_t Block(int32_t prefixLength)
{
    return uint32_t{1} << ((32u - static_cast<uint32_t>(prefixLength)) & 31u);
}

uint32_t Distance(int32_t prefixLength, uint32_t step) { return step * Block(prefixLength); }

[[noreturn]] void ThrowZeroDistance(const char* function, int32_t prefixLength, uint32_t step)
{
    throw framework::CZelInvalidArgument(std::string(function) + ": the distance between prefixes is zero (step " +
                                         std::to_string(step) + " at prefix length " + std::to_string(prefixLength) +
                                         ")");
}

/// The prefix operations of one address class, as SkipIpAddressRange uses them.
template <class Address>
struct PrefixOps;

template <>
struct PrefixOps<CIpAddress> {
    static bool IsZeroDistance(int32_t length, uint32_t step) { return Distance(length, step) == 0; }
    static CIpAddress RoundUp(const CIpAddress& a, int32_t length)
    {
        return RoundUpToPrefix(a, static_cast<uint8_t>(length));
    }
    static CIpAddress Next(const CIpAddress& a, int32_t length, uint32_t step, uint32_t count)
    {
        return GetNextIp(a, static_cast<uint8_t>(length), step, count);
    }
    static uint32_t Steps(const CIpAddress& a, int32_t length, uint32_t step)
    {
        return Divide(a, static_cast<uint8_t>(length), step);
    }
};

template <>
struct PrefixOps<CIpv6Address> {
    static bool IsZeroDistance(int32_t length, uint32_t step)
    {
        return CIpv6Address().GetNextIp(static_cast<uint8_t>(length), step, 1) == CIpv6Address();
    }
    static CIpv6Address RoundUp(const CIpv6Address& a, int32_t length)
    {
        return a.RoundUpToPrefix(static_cast<uint8_t>(length));
    }
    static CIpv6Address Next(const CIpv6Address& a, int32_t length, uint32_t step, uint32_t count)
    {
        return a.GetNextIp(static_cast<uint8_t>(length), step, count);
    }
    static uint32_t Steps(const CIpv6Address& a, int32_t length, uint32_t step)
    {
        try {
            return a.Divide(static_cast<uint8_t>(length), step);
        } catch (const std::invalid_argument&) {
            ThrowZeroDistance("SkipIpAddressRange", length, step);
        }
    }
};

template <class Address>
void SkipRanges(Address& start, int32_t length, uint32_t count, uint32_t step,
                const CAddressRangeUnion<Address>& excluded, std::vector<CPrefixBlock<Address>>& blocks,
                bool& wrapped)
{
    using Ops = PrefixOps<Address>;
    const Address top = ~Address();
    // From a prefix's first address to its last: the block less one.
    const Address span = Ops::Next(Address(), length, 1, 1) - 1u;

    wrapped = false;
    blocks.clear();
    if (Ops::IsZeroDistance(length, step))
        ThrowZeroDistance("SkipIpAddressRange", length, step);
    if (count == 0)
        return;

    const Address rounded = Ops::RoundUp(start, length);
    if (rounded < start)
        return;
    start = rounded;

    uint32_t remaining = count;
    Address last;
    // The first address of the run's last prefix. A run passing the top is
    // cut to the prefixes that fit, counted before any sum can wrap (a run
    // may wrap to beyond its own start); start is on a boundary, so its own
    // prefix fits.
    const auto computeEnd = [&]() {
        const uint32_t after = Ops::Steps(top - start, length, step);
        if (remaining - 1 > after)
            remaining = after + 1;
        last = Ops::Next(start, length, step, remaining - 1);
    };

    // A prefix is placed only when every address of it lies outside the
    // ranges: one that begins before a range and reaches into it goes too.
    for (const auto& range : excluded) {
        computeEnd();
        if (range.m_end < start || last + span < range.m_start)
            continue;
        // The prefixes that end before the range; fewer than remaining, as
        // the run's last prefix reaches it.
        if (start + span < range.m_start) {
            const uint32_t before = Ops::Steps(range.m_start - start - span - 1u, length, step) + 1;
            blocks.emplace_back(start, before);
            remaining -= before;
        }
        start = Ops::RoundUp(range.m_end + 1u, length);
        // The range reaches the last prefix of the address space.
        if (start < range.m_end) {
            wrapped = true;
            return;
        }
    }
    computeEnd();
    blocks.emplace_back(start, remaining);
}

} // namespace

CIpAddress RoundUpToPrefix(const CIpAddress& address, uint8_t prefixLength)
{
    const uint32_t block = Block(prefixLength);
    const uint32_t v = address.ToU32();
    const uint32_t blocks = v / block + (v % block != 0 ? 1 : 0);
    return CIpAddress(blocks * block);
}

CIpAddress GetNextIp(const CIpAddress& address, uint8_t prefixLength, uint32_t step, uint32_t count)
{
    return CIpAddress(address.ToU32() + Distance(prefixLength, step) * count);
}

uint32_t Divide(const CIpAddress& address, uint8_t prefixLength, uint32_t step)
{
    const uint32_t distance = Distance(prefixLength, step);
    if (distance == 0)
        ThrowZeroDistance("Divide", prefixLength, step);
    return address.ToU32() / distance;
}

CIpAddress Subtract(const CIpAddress& address, int32_t prefixLength, uint32_t step, uint32_t count)
{
    return CIpAddress(address.ToU32() - Distance(prefixLength, step) * count);
}

void SkipIpAddressRange(CIpAddress& start, int32_t prefixLength, uint32_t count, uint32_t step,
                        const CAddressRangeUnion<CIpAddress>& excluded, std::vector<CPrefixBlock<CIpAddress>>& blocks,
                        bool& wrapped)
{
    SkipRanges(start, prefixLength, count, step, excluded, blocks, wrapped);
}

void SkipIpAddressRange(CIpv6Address& start, int32_t prefixLength, uint32_t count, uint32_t step,
                        const CAddressRangeUnion<CIpv6Address>& excluded,
                        std::vector<CPrefixBlock<CIpv6Address>>& blocks, bool& wrapped)
{
    SkipRanges(start, prefixLength, count, step, excluded, blocks, wrapped);
}

} // namespace zel::kelvane
