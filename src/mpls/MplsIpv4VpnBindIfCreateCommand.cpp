/*
 * Concrete command that creates an MPLS interface bound to a router configuration whose protocol
 * name is exactly "Bgp". It attaches an IPv4 VPN binding info that carries the inherited address
 * range plus a route distinguisher. Validation and the run share the one-name accepted list, so a
 * configuration that passes Validate also passes the same check in CreateMplsIf, unless it changes
 * in between.
 */
#include "mpls/MplsIpv4VpnBindIfCreateCommand.h"

#include <string>
#include <vector>

#include "frame/MetaClassBuilder.h"
#include "model/VpnIdentifierPatterns.h"
#include "mpls/CreateCommandOutcome.h"
#include "mpls/MplsIpv4VpnBindInfo.h"

namespace zel::kelvane {
namespace {

using C = CMplsIpv4VpnBindIfCreateCommand;

// Checked against the ROUTE_DISTINGUISHER pattern, the same validator the IPv4 VPN binding info
// uses, so a value accepted here is accepted there.
constexpr PropRow s_props[] = {
    {.id = C::PROP_ROUTE_DISTINGUISHER, .name = "RouteDistinguisher", .type = PT::String, .def = "100:1",
     .category = "input", .displayName = "Route Distinguisher",
     .validator = ROUTE_DISTINGUISHER, .notify = Notify::None,
     .description = "Route Distinguisher"},
};
constexpr ClassDef s_def{
    .cls = {.idlMapped = "na", .sequenceable = false,
            .commandDescription = "Create IPv4 VPN (RFC2547) MPLS Binding Interface", .commandCategory = "Routing"},
    .props = s_props,
};

const std::vector<std::string> s_acceptedNames = {"Bgp"};

} // namespace

KELVANE_DEFINE_META_CLASS(CMplsIpv4VpnBindIfCreateCommand, CMplsIpv4BindIfCreateCommand, s_def)

bool CMplsIpv4VpnBindIfCreateCommand::Validate(framework::CBaseValidationContext& context)
{
    return ValidateRouterConfigHandle(context, s_acceptedNames, META_NAME);
}

bool CMplsIpv4VpnBindIfCreateCommand::DoReset()
{
    return true;
}

void CMplsIpv4VpnBindIfCreateCommand::DoRun()
{
    CreateBoundMplsIf<CMplsIpv4VpnBindInfo>(s_acceptedNames, "Fail to create Mpls Ipv4 Vpn Binding Information.",
                                           "Create mpls ipv4 vpn binding interface command is successful",
                                           [this](CMplsIpv4VpnBindInfo& created) {
                                               // This wrapper is made before CopyPrefixRange, which
                                               // builds its own wrapper over the same object, and
                                               // is used afterwards for the route distinguisher.
                                               const CCreatedObject<CMplsIpv4VpnBindInfo> bindInfo(created);
                                               CopyPrefixRange(created);
                                               // Set last, after the four range values.
                                               bindInfo.Set(&CMplsIpv4VpnBindInfo::SetRouteDistinguisher,
                                                            GetRouteDistinguisher());
                                           });
}

} // namespace zel::kelvane
