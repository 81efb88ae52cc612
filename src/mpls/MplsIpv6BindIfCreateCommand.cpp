/*
 * Abstract base for IPv6 MPLS binding-interface create commands. It declares four input properties
 * that describe a range of IPv6 networks, and a helper that copies them onto a newly created IPv6
 * binding info. The prefix and VPN commands derive from it and call CopyPrefixRange from the
 * callback they pass to CreateBoundMplsIf.
 */
#include "mpls/MplsIpv6BindIfCreateCommand.h"

#include "frame/MetaClassBuilder.h"
#include "mpls/CreateCommandOutcome.h"
#include "mpls/MplsIpv6BindInfo.h"

namespace zel::kelvane {
namespace {

using C = CMplsIpv6BindIfCreateCommand;

// The prefix length is limited to 1 to 128 and defaults to 64. Network count and increment take
// any u32 and reach the bind info unchanged.
constexpr PropRow s_props[] = {
    {.id = C::PROP_START_ADDR, .name = "StartIpv6Addr", .type = PT::Ipv6, .def = "2000::1", .category = "input",
     .displayName = "Start IPv6 Address", .notify = Notify::None, .description = "Start IPv6 Address"},
    {.id = C::PROP_PREFIX_LENGTH, .name = "PrefixLength", .type = PT::U8, .def = "64", .category = "input",
     .displayName = "Prefix length", .validator = Range(1, 128), .notify = Notify::None,
     .description = "IPv6 Prefix Length"},
    {.id = C::PROP_NETWORK_COUNT, .name = "NetworkCount", .type = PT::U32, .def = "1", .category = "input",
     .displayName = "Number of IPv6 Address", .notify = Notify::None, .description = "Number of IPv6 Address"},
    {.id = C::PROP_ADDR_INCREMENT, .name = "AddrIncrement", .type = PT::U32, .def = "1", .category = "input",
     .displayName = "Increment", .notify = Notify::None, .description = "IPv6 Address Increment"},
};
constexpr ClassDef s_def{
    .cls = {.idlMapped = "na"},
    .props = s_props,
};

} // namespace

// Registered as abstract under CMplsManualBindIfCreateCommand, so derived commands also carry its
// Protocol and LabelRepeatCount properties.
KELVANE_DEFINE_ABSTRACT_META_CLASS(CMplsIpv6BindIfCreateCommand, CMplsManualBindIfCreateCommand, s_def)

void CMplsIpv6BindIfCreateCommand::CopyPrefixRange(CMplsIpv6BindInfo& created) const
{
    // The values go through CCreatedObject, the wrapper CreateMplsIf also uses, in declaration
    // order.
    const CCreatedObject<CMplsIpv6BindInfo> bindInfo(created);
    bindInfo.Set(&CMplsIpv6BindInfo::SetStartIpv6Addr, GetStartIpv6Addr());
    bindInfo.Set(&CMplsIpv6BindInfo::SetPrefixLength, GetPrefixLength());
    bindInfo.Set(&CMplsIpv6BindInfo::SetNetworkCount, GetNetworkCount());
    bindInfo.Set(&CMplsIpv6BindInfo::SetAddrIncrement, GetAddrIncrement());
}

} // namespace zel::kelvane
