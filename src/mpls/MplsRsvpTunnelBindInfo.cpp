/*
 * Registers the RSVP tunnel bind info meta class on top of the MPLS bind info and gives it one
 * unsigned 16-bit TunnelId property, which defaults to 0.
 */
#include "mpls/MplsRsvpTunnelBindInfo.h"

#include "frame/MetaClassBuilder.h"

namespace zel::kelvane {
namespace {

constexpr PropRow s_props[] = {
    {.id = CMplsRsvpTunnelBindInfo::PROP_TUNNEL_ID, .name = "TunnelId", .type = PT::U16, .def = "0",
     .displayName = "Tunnel ID"},
};
constexpr ClassDef s_def{
    .props = s_props,
};

} // namespace

KELVANE_DEFINE_META_CLASS(CMplsRsvpTunnelBindInfo, core::CMplsBindInfo, s_def)

} // namespace zel::kelvane
