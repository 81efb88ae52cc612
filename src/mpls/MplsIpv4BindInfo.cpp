/*
 * Registers the abstract IPv4 binding info under core::CMplsBindInfo. It has four properties that
 * mirror the IPv4 create command: start address, prefix length limited to 1 to 32, network count
 * and increment. The defaults match the command's defaults, so an untouched command copies the
 * info's own defaults.
 */
#include "mpls/MplsIpv4BindInfo.h"

#include "frame/MetaClassBuilder.h"

namespace zel::kelvane {
namespace {

constexpr PropRow s_props[] = {
    {.id = CMplsIpv4BindInfo::PROP_START_IP_ADDR, .name = "StartIpAddr", .type = PT::Ip, .def = "192.0.1.0",
     .displayName = "Starting IPv4 Address"},
    {.id = CMplsIpv4BindInfo::PROP_PREFIX_LENGTH, .name = "PrefixLength", .type = PT::U8, .def = "24",
     .displayName = "Prefix Length", .validator = Range(1, 32)},
    {.id = CMplsIpv4BindInfo::PROP_NETWORK_COUNT, .name = "NetworkCount", .type = PT::U32, .def = "1",
     .displayName = "Number of IPv4 Addresses"},
    {.id = CMplsIpv4BindInfo::PROP_ADDR_INCREMENT, .name = "AddrIncrement", .type = PT::U32, .def = "1",
     .displayName = "IPv4 Increment"},
};
constexpr ClassDef s_def{
    .props = s_props,
};

} // namespace

// Abstract; the prefix and VPN binding infos in this document derive from it.
KELVANE_DEFINE_ABSTRACT_META_CLASS(CMplsIpv4BindInfo, core::CMplsBindInfo, s_def)

} // namespace zel::kelvane
