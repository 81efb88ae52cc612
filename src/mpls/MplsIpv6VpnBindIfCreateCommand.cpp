/*
 * Concrete command that creates an MPLS interface bound to a router configuration whose protocol
 * name is exactly "Bgp". It attaches an IPv6 VPN binding info that carries the inherited IPv6
 * range plus a route distinguisher. Validation and the run share the accepted list.
 */
#include "mpls/MplsIpv6VpnBindIfCreateCommand.h"

#include <string>
#include <vector>

#include "frame/MetaClassBuilder.h"
#include "model/VpnIdentifierPatterns.h"
#include "mpls/CreateCommandOutcome.h"
#include "mpls/MplsIpv6VpnBindInfo.h"

namespace zel::kelvane {
namespace {

using C = CMplsIpv6VpnBindIfCreateCommand;

// Checked against the ROUTE_DISTINGUISHER pattern, the same validator the IPv6 VPN binding info
// uses, so a value accepted here is accepted there.
constexpr PropRow s_props[] = {
    {.id = C::PROP_ROUTE_DISTINGUISHER, .name = "RouteDistinguisher", .type = PT::String, .def = "100:1",
     .category = "input", .displayName = "Route Distinguisher",
     .validator = ROUTE_DISTINGUISHER, .notify = Notify::None,
     .description = "Route Distinguisher"},
};
constexpr ClassDef s_def{
    .cls = {.idlMapped = "na", .sequenceable = false,
            .commandDescription = "Create IPv6 VPN (6VPE) MPLS Binding Interface", .commandCategory = "Routing"},
    .props = s_props,
};

const std::vector<std::string> s_acceptedNames = {"Bgp"};

} // namespace

KELVANE_DEFINE_META_CLASS(CMplsIpv6VpnBindIfCreateCommand, CMplsIpv6BindIfCreateCommand, s_def)

bool CMplsIpv6VpnBindIfCreateCommand::Validate(framework::CBaseValidationContext& context)
{
    return ValidateRouterConfigHandle(context, s_acceptedNames, META_NAME);
}

bool CMplsIpv6VpnBindIfCreateCommand::DoReset()
{
    return true;
}

void CMplsIpv6VpnBindIfCreateCommand::DoRun()
{
    CreateBoundMplsIf<CMplsIpv6VpnBindInfo>(s_acceptedNames, "Fail to create Mpls Ipv6 Vpn Binding Information.",
                                           "Create mpls ipv6 vpn binding interface command is successful",
                                           [this](CMplsIpv6VpnBindInfo& created) {
                                               // This wrapper is made before CopyPrefixRange, which
                                               // builds its own wrapper over the same object, and
                                               // is used afterwards for the route distinguisher.
                                               const CCreatedObject<CMplsIpv6VpnBindInfo> bindInfo(created);
                                               CopyPrefixRange(created);
                                               // Set last, after the four range values.
                                               bindInfo.Set(&CMplsIpv6VpnBindInfo::SetRouteDistinguisher,
                                                            GetRouteDistinguisher());
                                           });
}

} // namespace zel::kelvane
