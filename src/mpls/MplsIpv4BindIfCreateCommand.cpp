/*
 * Abstract base for IPv4 MPLS binding-interface create commands. It declares four input properties
 * that describe a range of IPv4 networks, and a helper that copies them onto a newly created IPv4
 * binding info. The prefix and VPN commands derive from it and call CopyPrefixRange from the
 * callback they pass to CreateBoundMplsIf, after the interface and its bind info exist.
 */
#include "mpls/MplsIpv4BindIfCreateCommand.h"

#include "frame/MetaClassBuilder.h"
#include "mpls/CreateCommandOutcome.h"
#include "mpls/MplsIpv4BindInfo.h"

namespace zel::kelvane {
namespace {

using C = CMplsIpv4BindIfCreateCommand;

// Only the prefix length has a validator (1 to 32). Network count and increment take any u32, and
// that value reaches the bind info unchanged.
constexpr PropRow s_props[] = {
    {.id = C::PROP_START_ADDR, .name = "StartIpAddr", .type = PT::Ip, .def = "192.0.1.0", .category = "input",
     .displayName = "Start IPv4 Address", .notify = Notify::None, .description = "Start IPv4 Address"},
    {.id = C::PROP_PREFIX_LENGTH, .name = "PrefixLength", .type = PT::U8, .def = "24", .category = "input",
     .displayName = "Prefix length", .validator = Range(1, 32), .notify = Notify::None,
     .description = "IPv4 Prefix Length"},
    {.id = C::PROP_NETWORK_COUNT, .name = "NetworkCount", .type = PT::U32, .def = "1", .category = "input",
     .displayName = "Number of IPv4 Address", .notify = Notify::None, .description = "Number of IPv4 Address"},
    {.id = C::PROP_ADDR_INCREMENT, .name = "AddrIncrement", .type = PT::U32, .def = "1", .category = "input",
     .displayName = "Increment", .notify = Notify::None, .description = "IPv4 Address Increment"},
};
constexpr ClassDef s_def{
    .cls = {.idlMapped = "na"},
    .props = s_props,
};

} // namespace

// Registered as abstract under CMplsManualBindIfCreateCommand, so derived commands also carry its
// Protocol and LabelRepeatCount properties.
KELVANE_DEFINE_ABSTRACT_META_CLASS(CMplsIpv4BindIfCreateCommand, CMplsManualBindIfCreateCommand, s_def)

void CMplsIpv4BindIfCreateCommand::CopyPrefixRange(CMplsIpv4BindInfo& created) const
{
    // The values go through CCreatedObject, the wrapper CreateMplsIf also uses for setters that
    // run change delegates. They are copied in the order the properties are declared.
    const CCreatedObject<CMplsIpv4BindInfo> bindInfo(created);
    bindInfo.Set(&CMplsIpv4BindInfo::SetStartIpAddr, GetStartIpAddr());
    bindInfo.Set(&CMplsIpv4BindInfo::SetPrefixLength, GetPrefixLength());
    bindInfo.Set(&CMplsIpv4BindInfo::SetNetworkCount, GetNetworkCount());
    bindInfo.Set(&CMplsIpv4BindInfo::SetAddrIncrement, GetAddrIncrement());
}

} // namespace zel::kelvane
