/*
 * Concrete command that creates an MPLS interface bound to a router configuration whose protocol
 * is LDP or BGP. It attaches an IPv4 prefix binding info and fills it only from the inherited
 * address-range properties.
 */
#include "mpls/MplsIpv4PrefixBindIfCreateCommand.h"

#include <string>
#include <vector>

#include "frame/MetaClassBuilder.h"
#include "mpls/MplsIpv4PrefixBindInfo.h"

namespace zel::kelvane {
namespace {

constexpr ClassDef s_def{
    .cls = {.idlMapped = "na", .sequenceable = false, .commandDescription = "Create IPv4 Prefix MPLS Binding Interface",
            .commandCategory = "Routing"},
};

// Compared exactly and case-sensitively with the configuration's protocol name. Validate and DoRun
// share this list, so both accept the same configurations.
const std::vector<std::string> s_acceptedNames = {"Ldp", "Bgp"};

} // namespace

KELVANE_DEFINE_META_CLASS(CMplsIpv4PrefixBindIfCreateCommand, CMplsIpv4BindIfCreateCommand, s_def)

bool CMplsIpv4PrefixBindIfCreateCommand::Validate(framework::CBaseValidationContext& context)
{
    return ValidateRouterConfigHandle(context, s_acceptedNames, META_NAME);
}

// Nothing to clear between runs; it always reports success.
bool CMplsIpv4PrefixBindIfCreateCommand::DoReset()
{
    return true;
}

void CMplsIpv4PrefixBindIfCreateCommand::DoRun()
{
    // The two texts are the failure and success status messages. The callback only copies the
    // range, because this bind info adds no properties of its own.
    CreateBoundMplsIf<CMplsIpv4PrefixBindInfo>(s_acceptedNames, "Fail to create Mpls Ipv4 Prefix Binding Information.",
                                              "Create mpls ipv4 prefix binding interface command is successful",
                                              [this](CMplsIpv4PrefixBindInfo& bindInfo) {
                                                  CopyPrefixRange(bindInfo);
                                              });
}

} // namespace zel::kelvane
