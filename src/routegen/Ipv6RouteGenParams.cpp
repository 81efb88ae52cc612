#include "routegen/Ipv6RouteGenParams.h"

#include "frame/MetaClassBuilder.h"

namespace zel::kelvane {
namespace {

constexpr PropRow s_props[] = {
    {.index = 1, .name = "IpAddrStart", .type = PT::Ipv6, .def = "2000::", .displayName = "Start IP prefix"},
    {.index = 2, .name = "IpAddrEnd", .type = PT::Ipv6, .def = "3ffe::", .displayName = "End IP prefix"},
    {.index = 3, .name = "PrefixLengthStart", .type = PT::U8, .def = "64", .displayName = "Start prefix length",
     .validator = Range(1, 128)},
    {.index = 4, .name = "PrefixLengthEnd", .type = PT::U8, .def = "64", .displayName = "End prefix length",
     .validator = Range(1, 128)},
    {.index = 5, .name = "PrefixLengthDist", .type = PT::Double, .def = "0", .displayName = "Prefix length distribution",
     .validator = Range(0, 100), .minOccurs = 128, .maxOccurs = 128},
};

constexpr ClassDef s_def{
    .cls = {.id = 0x0602A000, .name = "Ipv6RouteGenParams", .baseClass = "RouteGenParams"},
    .props = s_props,
};

} // namespace

KELVANE_DEFINE_META_CLASS(CIpv6RouteGenParams, CRouteGenParams, s_def)

} // namespace zel::kelvane
