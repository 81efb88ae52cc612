/*
 * Concrete command that creates an MPLS interface bound to a router configuration whose protocol
 * name is exactly "Rsvp". It attaches an RSVP tunnel binding info that holds the tunnel id. It
 * derives directly from the manual bind base, so it has no address-range properties. Validate and
 * DoRun share the one-name accepted list.
 */
#include "mpls/MplsRsvpTunnelBindIfCreateCommand.h"

#include <string>
#include <vector>

#include "frame/MetaClassBuilder.h"
#include "mpls/CreateCommandOutcome.h"
#include "mpls/MplsRsvpTunnelBindInfo.h"

namespace zel::kelvane {
namespace {

using C = CMplsRsvpTunnelBindIfCreateCommand;

// A u16 with default 0 and no validator, copied unchanged onto the bind info.
constexpr PropRow s_props[] = {
    {.id = C::PROP_TUNNEL_ID, .name = "TunnelId", .type = PT::U16, .def = "0", .category = "input",
     .displayName = "Tunnel ID", .notify = Notify::None, .description = "Tunnel Id"},
};
constexpr ClassDef s_def{
    .cls = {.idlMapped = "na", .sequenceable = false, .commandDescription = "Create VC MPLS Binding Interface",
            .commandCategory = "Routing"},
    .props = s_props,
};

const std::vector<std::string> s_acceptedNames = {"Rsvp"};

} // namespace

KELVANE_DEFINE_META_CLASS(CMplsRsvpTunnelBindIfCreateCommand, CMplsManualBindIfCreateCommand, s_def)

bool CMplsRsvpTunnelBindIfCreateCommand::Validate(framework::CBaseValidationContext& context)
{
    return ValidateRouterConfigHandle(context, s_acceptedNames, META_NAME);
}

bool CMplsRsvpTunnelBindIfCreateCommand::DoReset()
{
    // Nothing to clear between runs; it always reports success.
    return true;
}

void CMplsRsvpTunnelBindIfCreateCommand::DoRun()
{
    // The two texts are the failure and success status messages. The callback sets only the tunnel
    // id, because there is no range to copy.
    CreateBoundMplsIf<CMplsRsvpTunnelBindInfo>(s_acceptedNames, "Fail to create Mpls Rsvp Tunnel Binding Information.",
                                              "Create mpls rsvp tunnel binding interface command is successful",
                                              [this](CMplsRsvpTunnelBindInfo& created) {
                                                  // Goes through CCreatedObject like the other
                                                  // bind-info setters.
                                                  const CCreatedObject<CMplsRsvpTunnelBindInfo> bindInfo(created);
                                                  bindInfo.Set(&CMplsRsvpTunnelBindInfo::SetTunnelId, GetTunnelId());
                                              });
}

} // namespace zel::kelvane
