/*
 * Defines a command whose single handle property names the route-generation params to reset, and
 * which resets them to defaults when run.
 */
#include "routegen/RouteGenSetDefaultsCommand.h"

#include "frame/LiveObject.h"
#include "frame/MetaClassBuilder.h"
#include "routegen/FailRouteGenCommand.h"
#include "routegen/ProtocolRouteGenParams.h"

namespace zel::kelvane {
namespace {

// The only property: a handle to the params, "0" by default, with no change notification.
constexpr PropRow s_props[] = {
    {.id = CRouteGenSetDefaultsCommand::PROP_ROUTE_GEN_PARAMS, .name = "RouteGenParams", .type = PT::Handle, .def = "0",
     .category = "input", .displayName = "Handle of RouteGenParams", .notify = Notify::None},
};

constexpr ClassDef s_def{
    .props = s_props,
};

} // namespace

KELVANE_DEFINE_META_CLASS(CRouteGenSetDefaultsCommand, framework::CCommand, s_def)

void CRouteGenSetDefaultsCommand::DoRun()
{
    const uint32_t handle = GetRouteGenParams();
    // The handle is looked up as a CProtocolRouteGenParams, so an unknown handle or another type
    // counts as invalid.
    auto* params = FindObject<CProtocolRouteGenParams>(handle);
    if (!params)
        FailRouteGenCommand(*this, "Invalid wizard handle ", handle);
    params->SetDefaults();
}

} // namespace zel::kelvane
