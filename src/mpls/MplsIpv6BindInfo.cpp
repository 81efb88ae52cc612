/*
 * Registers the abstract IPv6 binding info under core::CMplsBindInfo. It has four properties that
 * mirror the IPv6 create command. It also turns the 32-bit increment into a full IPv6 address step
 * placed at the prefix boundary.
 */
#include "mpls/MplsIpv6BindInfo.h"

#include "frame/MetaClassBuilder.h"

namespace zel::kelvane {
namespace {

constexpr PropRow s_props[] = {
    {.id = CMplsIpv6BindInfo::PROP_START_IPV6_ADDR, .name = "StartIpv6Addr", .type = PT::Ipv6, .def = "2000::1",
     .displayName = "Starting IPv6 Address"},
    {.id = CMplsIpv6BindInfo::PROP_PREFIX_LENGTH, .name = "PrefixLength", .type = PT::U8, .def = "64",
     .displayName = "Prefix Length", .validator = Range(1, 128)},
    {.id = CMplsIpv6BindInfo::PROP_NETWORK_COUNT, .name = "NetworkCount", .type = PT::U32, .def = "1",
     .displayName = "Number of IPv6 Addresses"},
    {.id = CMplsIpv6BindInfo::PROP_ADDR_INCREMENT, .name = "AddrIncrement", .type = PT::U32, .def = "1",
     .displayName = "IPv6 Increment"},
};
constexpr ClassDef s_def{
    .props = s_props,
};

} // namespace

KELVANE_DEFINE_ABSTRACT_META_CLASS(CMplsIpv6BindInfo, core::CMplsBindInfo, s_def)

common::CIpv6Address CMplsIpv6BindInfo::GetNativeIncrementValue() const
{
    common::CIpv6Address step;
    const uint32_t increment = GetAddrIncrement();
    // Writes the increment big-endian into bytes 12 to 15, so the address holds it as an integer
    // in its lowest 32 bits.
    step.SetByte(12, static_cast<uint8_t>(increment >> 24));
    step.SetByte(13, static_cast<uint8_t>(increment >> 16));
    step.SetByte(14, static_cast<uint8_t>(increment >> 8));
    step.SetByte(15, static_cast<uint8_t>(increment));
    // The shift moves the step onto the lowest bit of the prefix. It shifts by the maximum prefix
    // length, 128 for IPv6, minus the prefix length. For example, increment 1 with prefix 64
    // shifts by 64 and gives 0:0:0:1::; increment 3 with prefix 120 shifts by 8 and gives ::300.
    return step << (common::CIpv6Address::GetMaxPrefixLength() - GetPrefixLength());
}

} // namespace zel::kelvane
