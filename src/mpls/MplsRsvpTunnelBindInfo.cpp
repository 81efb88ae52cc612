#include "mpls/MplsRsvpTunnelBindInfo.h"

#include "frame/MetaClassBuilder.h"

namespace zel::kelvane {
namespace {

constexpr PropRow s_props[] = {
    {.index = 1, .name = "TunnelId", .type = PT::U16, .def = "0", .displayName = "Tunnel ID"},
};
constexpr ClassDef s_def{
    .cls = {.id = 0x0600D000, .name = "MplsRsvpTunnelBindInfo", .baseClass = "core.MplsBindInfo"},
    .props = s_props,
};

} // namespace

KELVANE_DEFINE_META_CLASS(CMplsRsvpTunnelBindInfo, core::CMplsBindInfo, s_def)

} // namespace zel::kelvane
