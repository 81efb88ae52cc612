/*
 * Declares the IPv6 route-generation properties on top of CRouteGenParams. They are a start and
 * end address, default 2000:: to 3ffe::; a start and end prefix length from 1 to 128, default 64
 * each; and a prefix-length distribution.
 */
#include "routegen/Ipv6RouteGenParams.h"

#include "frame/MetaClassBuilder.h"

namespace zel::kelvane {
namespace {

// PrefixLengthDist holds exactly 128 values, as many as there are prefix lengths from 1 to 128,
// and each value lies from 0 to 100, default 0.
constexpr PropRow s_props[] = {
    {.id = CIpv6RouteGenParams::PROP_IP_ADDR_START, .name = "IpAddrStart", .type = PT::Ipv6, .def = "2000::",
     .displayName = "Start IP prefix"},
    {.id = CIpv6RouteGenParams::PROP_IP_ADDR_END, .name = "IpAddrEnd", .type = PT::Ipv6, .def = "3ffe::",
     .displayName = "End IP prefix"},
    {.id = CIpv6RouteGenParams::PROP_PREFIX_LENGTH_START, .name = "PrefixLengthStart", .type = PT::U8, .def = "64",
     .displayName = "Start prefix length", .validator = Range(1, 128)},
    {.id = CIpv6RouteGenParams::PROP_PREFIX_LENGTH_END, .name = "PrefixLengthEnd", .type = PT::U8, .def = "64",
     .displayName = "End prefix length", .validator = Range(1, 128)},
    {.id = CIpv6RouteGenParams::PROP_PREFIX_LENGTH_DIST, .name = "PrefixLengthDist", .type = PT::Double, .def = "0",
     .displayName = "Prefix length distribution", .validator = Range(0, 100), .minOccurs = 128, .maxOccurs = 128},
};

constexpr ClassDef s_def{
    .props = s_props,
};

} // namespace

KELVANE_DEFINE_META_CLASS(CIpv6RouteGenParams, CRouteGenParams, s_def)

} // namespace zel::kelvane
