#include "routegen/Ipv4RouteGenParams.h"

#include "frame/MetaClassBuilder.h"

namespace zel::kelvane {
namespace {

// PrefixLengthDist holds exactly 32 values, as many as there are prefix lengths from 1 to 32, and
// each value lies from 0 to 100, default 0.
constexpr PropRow s_props[] = {
    {.id = CIpv4RouteGenParams::PROP_IP_ADDR_START, .name = "IpAddrStart", .type = PT::Ip, .def = "1.0.0.0",
     .displayName = "Start IP prefix"},
    {.id = CIpv4RouteGenParams::PROP_IP_ADDR_END, .name = "IpAddrEnd", .type = PT::Ip, .def = "223.255.255.255",
     .displayName = "End IP prefix"},
    {.id = CIpv4RouteGenParams::PROP_PREFIX_LENGTH_START, .name = "PrefixLengthStart", .type = PT::U8, .def = "24",
     .displayName = "Start prefix length", .validator = Range(1, 32)},
    {.id = CIpv4RouteGenParams::PROP_PREFIX_LENGTH_END, .name = "PrefixLengthEnd", .type = PT::U8, .def = "24",
     .displayName = "End prefix length", .validator = Range(1, 32)},
    {.id = CIpv4RouteGenParams::PROP_PREFIX_LENGTH_DIST, .name = "PrefixLengthDist", .type = PT::Double, .def = "0",
     .displayName = "Prefix length distribution", .validator = Range(0, 100), .minOccurs = 32, .maxOccurs = 32},
};

constexpr ClassDef s_def{
    .props = s_props,
};

} // namespace

KELVANE_DEFINE_META_CLASS(CIpv4RouteGenParams, CRouteGenParams, s_def)

} // namespace zel::kelvane
