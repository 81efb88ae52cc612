#include "routegen/Ipv4RouteGenParams.h"

#include "frame/MetaClassBuilder.h"

namespace zel::kelvane {
namespace {

constexpr PropRow s_props[] = {
    {.index = 1, .name = "IpAddrStart", .type = PT::Ip, .def = "1.0.0.0", .displayName = "Start IP prefix"},
    {.index = 2, .name = "IpAddrEnd", .type = PT::Ip, .def = "223.255.255.255", .displayName = "End IP prefix"},
    {.index = 3, .name = "PrefixLengthStart", .type = PT::U8, .def = "24", .displayName = "Start prefix length",
     .validator = Range(1, 32)},
    {.index = 4, .name = "PrefixLengthEnd", .type = PT::U8, .def = "24", .displayName = "End prefix length",
     .validator = Range(1, 32)},
    {.index = 5, .name = "PrefixLengthDist", .type = PT::Double, .def = "0", .displayName = "Prefix length distribution",
     .validator = Range(0, 100), .minOccurs = 32, .maxOccurs = 32},
};

constexpr ClassDef s_def{
    .cls = {.id = 0x06029000, .name = "Ipv4RouteGenParams", .baseClass = "RouteGenParams"},
    .props = s_props,
};

} // namespace

KELVANE_DEFINE_META_CLASS(CIpv4RouteGenParams, CRouteGenParams, s_def)

} // namespace zel::kelvane
