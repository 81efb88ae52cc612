#include "mpls/MplsIpv6BindInfo.h"

#include "frame/MetaClassBuilder.h"

namespace zel::kelvane {
namespace {

constexpr PropRow s_props[] = {
    {.index = 1, .name = "StartIpv6Addr", .type = PT::Ipv6, .def = "2000::1", .displayName = "Starting IPv6 Address"},
    {.index = 2, .name = "PrefixLength", .type = PT::U8, .def = "64", .displayName = "Prefix Length", .validator = Range(1, 128)},
    {.index = 3, .name = "NetworkCount", .type = PT::U32, .def = "1", .displayName = "Number of IPv6 Addresses"},
    {.index = 4, .name = "AddrIncrement", .type = PT::U32, .def = "1", .displayName = "IPv6 Increment"},
};
constexpr ClassDef s_def{
    .cls = {.id = 0x06009000, .name = "MplsIpv6BindInfo", .baseClass = "core.MplsBindInfo", .canCreate = false},
    .props = s_props,
};

} // namespace

KELVANE_DEFINE_ABSTRACT_META_CLASS(CMplsIpv6BindInfo, core::CMplsBindInfo, s_def)

common::CIpv6Address CMplsIpv6BindInfo::GetNativeIncrementValue() const
{
    common::CIpv6Address step;
    const uint32_t increment = GetAddrIncrement();
    step.SetByte(12, static_cast<uint8_t>(increment >> 24));
    step.SetByte(13, static_cast<uint8_t>(increment >> 16));
    step.SetByte(14, static_cast<uint8_t>(increment >> 8));
    step.SetByte(15, static_cast<uint8_t>(increment));
    return step << (common::CIpv6Address::GetMaxPrefixLength() - GetPrefixLength());
}

} // namespace zel::kelvane
