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
    static CIpAddress Host(const CIpAddress& a, int32_t length) { return a.GetHost(static_cast<uint8_t>(length)); }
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
    static CIpv6Address Host(const CIpv6Address& a, int32_t length) { return a.GetHost(static_cast<uint8_t>(length)); }
};

template <class Address>
void SkipRanges(Address& start, int32_t length, uint32_t count, uint32_t step,
                const CAddressRangeUnion<Address>& excluded, std::vector<CPrefixBlock<Address>>& blocks,
                bool& wrapped)
{
    using Ops = PrefixOps<Address>;
    const Address top = ~Address();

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
    // The first address of the run's last prefix; a run passing the top is cut
    // to the prefixes that fit. False when not even one fits.
    const auto computeEnd = [&]() {
        last = Ops::Next(start, length, step, remaining - 1);
        if (!(last < start))
            return true;
        remaining = Ops::Steps(top - start, length, step) + 1;
        last = Ops::Next(start, length, step, remaining - 1);
        return !(last < start);
    };
    // Moves start to the first prefix boundary after a range; false when the
    // range leaves none.
    const auto skipPast = [&](const Address& rangeEnd) {
        start = Ops::RoundUp(rangeEnd + 1u, length);
        return !(start < rangeEnd);
    };

    for (const auto& range : excluded) {
        const Address& rs = range.m_start;
        const Address& re = range.m_end;
        if (!computeEnd())
            return;
        if (!(start < rs) && !(re < start)) {
            if (!skipPast(re)) {
                wrapped = true;
                break;
            }
            if (!computeEnd())
                return;
        }
        const bool lastInRange = !(last < rs) && !(re < last);
        const bool rangeStartsInRun = !(rs < start) && !(last < rs);
        if (!lastInRange && !rangeStartsInRun)
            continue;
        if (start < rs) {
            const bool offBoundary = Ops::Host(rs, length) != Address();
            const uint32_t before = Ops::Steps(rs - start, length, step) + (offBoundary ? 1 : 0);
            blocks.emplace_back(start, before);
            remaining -= before;
            if (remaining == 0)
                return;
        }
        if (!skipPast(re)) {
            wrapped = true;
            break;
        }
        if (!computeEnd())
            return;
    }
    if (wrapped)
        return;
    if (excluded.Empty() && !computeEnd())
        return;
    blocks.emplace_back(start, Ops::Steps(last - start, length, step) + 1);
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
