/*
 * Concrete command that creates an MPLS interface bound to a router configuration whose protocol
 * name is exactly "Bgp". It attaches an IPv6 prefix binding info filled only from the inherited
 * IPv6 address-range properties.
 */
#include "mpls/MplsIpv6PrefixBindIfCreateCommand.h"

#include <string>
#include <vector>

#include "frame/MetaClassBuilder.h"
#include "mpls/MplsIpv6PrefixBindInfo.h"

namespace zel::kelvane {
namespace {

constexpr ClassDef s_def{
    .cls = {.idlMapped = "na", .sequenceable = false, .commandDescription = "Create IPv6 Prefix MPLS Binding Interface",
            .commandCategory = "Routing"},
};

// Unlike the IPv4 prefix command, this list holds BGP alone. Validate and DoRun both use it.
const std::vector<std::string> s_acceptedNames = {"Bgp"};

} // namespace

KELVANE_DEFINE_META_CLASS(CMplsIpv6PrefixBindIfCreateCommand, CMplsIpv6BindIfCreateCommand, s_def)

bool CMplsIpv6PrefixBindIfCreateCommand::Validate(framework::CBaseValidationContext& context)
{
    return ValidateRouterConfigHandle(context, s_acceptedNames, META_NAME);
}

bool CMplsIpv6PrefixBindIfCreateCommand::DoReset()
{
    // Nothing to clear between runs; it always reports success.
    return true;
}

void CMplsIpv6PrefixBindIfCreateCommand::DoRun()
{
    // The two texts are the failure and success status messages. The callback only copies the
    // range, because this bind info adds no properties.
    CreateBoundMplsIf<CMplsIpv6PrefixBindInfo>(s_acceptedNames, "Fail to create Mpls Ipv6 Prefix Binding Information.",
                                              "Create mpls ipv6 prefix binding interface command is successful",
                                              [this](CMplsIpv6PrefixBindInfo& bindInfo) {
                                                  CopyPrefixRange(bindInfo);
                                              });
}

} // namespace zel::kelvane
