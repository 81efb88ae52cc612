#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "common/IpAddress.h"
#include "common/Ipv6Address.h"
#include "frame/Export.h"
#include "frame/ValueRangeUnion.h"

namespace zel::kelvane {

// Prefix arithmetic on IPv4 addresses, taken as their 32-bit values. The
// block of a prefix length L is 2^((32 - L) mod 32): /24 gives 256, /32 and /0
// give 1. The distance between the prefixes of a run is step * block; sums,
// differences and products wrap modulo 2^32. The IPv6 twins are members of
// zel::common::CIpv6Address and agree with these.

/// The smallest multiple of the block not below the address; an address in
/// the last, incomplete prefix of the address space rounds to 0.0.0.0.
KELVANE_EXPORT common::CIpAddress RoundUpToPrefix(const common::CIpAddress& address, uint8_t prefixLength);

/// address + step * block * count: the first address of the count-th next prefix.
KELVANE_EXPORT common::CIpAddress GetNextIp(const common::CIpAddress& address, uint8_t prefixLength, uint32_t step,
                                            uint32_t count);

/// The number of whole distances step * block in the address (callers pass a
/// difference of two addresses), rounded down. Throws CZelInvalidArgument when
/// the distance is 0 modulo 2^32 (a step of 0, or step * block a multiple of 2^32).
KELVANE_EXPORT uint32_t Divide(const common::CIpAddress& address, uint8_t prefixLength, uint32_t step);

/// address - step * block * count.
KELVANE_EXPORT common::CIpAddress Subtract(const common::CIpAddress& address, int32_t prefixLength, uint32_t step,
                                           uint32_t count);

template <class Address>
using CAddressRangeUnion = CValueRangeUnion<CValueRange<Address>>;
/// A piece of a run: its first address and the number of the run's prefixes in it.
template <class Address>
using CPrefixBlock = std::pair<Address, uint32_t>;

/// Cuts a run of `count` prefixes of `prefixLength`, `step` blocks apart, from
/// `start` (first rounded up to the prefix length) into blocks that avoid the
/// excluded ranges: no address of a placed prefix, its last included, lies in
/// a range. After a range the run goes on from the first prefix boundary past
/// it. `blocks` is replaced; it holds no empty block. `wrapped` is set when an
/// excluded range that the run reaches leaves no prefix boundary after it; the
/// prefixes not placed by then are dropped. A run that merely passes the top
/// of the address space is cut to the prefixes that fit, without the flag. On
/// return `start` holds the last candidate start (the final block's first
/// address when there is one).
///
/// Throws CZelInvalidArgument when the distance between prefixes is 0.
KELVANE_EXPORT void SkipIpAddressRange(common::CIpAddress& start, int32_t prefixLength, uint32_t count, uint32_t step,
                                       const CAddressRangeUnion<common::CIpAddress>& excluded,
                                       std::vector<CPrefixBlock<common::CIpAddress>>& blocks, bool& wrapped);

/// The same for IPv6, on the prefix members of CIpv6Address (block
/// 2^((128 - L) mod 128), arithmetic modulo 2^128).
KELVANE_EXPORT void SkipIpAddressRange(common::CIpv6Address& start, int32_t prefixLength, uint32_t count,
                                       uint32_t step, const CAddressRangeUnion<common::CIpv6Address>& excluded,
                                       std::vector<CPrefixBlock<common::CIpv6Address>>& blocks, bool& wrapped);

} // namespace zel::kelvane
