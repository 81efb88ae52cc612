/*
 * Defines a command that creates an MPLS binding interface carrying a VPLS bind info, built on the
 * manual bind-interface create command. Validation checks the router configuration handle against
 * one accepted name, "Bgp". At run, creation is handed to CreateBoundMplsIf with that same name
 * list, a failure text, a success text and a callback. The callback copies the command's four
 * input properties onto the new CMplsVplsBindInfo: the far-end and near-end VE IDs, the route
 * distinguisher and the route target. Reset has nothing to clear.
 */
#include "mpls/MplsVplsBindIfCreateCommand.h"

#include <string>
#include <vector>

#include "frame/MetaClassBuilder.h"
#include "model/VpnIdentifierPatterns.h"
#include "mpls/CreateCommandOutcome.h"
#include "mpls/MplsVplsBindInfo.h"

namespace zel::kelvane {
namespace {

using C = CMplsVplsBindIfCreateCommand;

// The input rows mirror the bind info's own properties and use the same route-distinguisher and
// route-target-list patterns, so a value accepted here is checked by the same pattern there.
constexpr PropRow s_props[] = {
    {.id = C::PROP_FAR_END_VE_ID, .name = "FarEndVeId", .type = PT::U16, .def = "0", .category = "input",
     .displayName = "Far End Ve Id", .notify = Notify::None, .description = "Far End Ve Id"},
    {.id = C::PROP_NEAR_END_VE_ID, .name = "NearEndVeId", .type = PT::U16, .def = "0", .category = "input",
     .displayName = "Near End Ve Id", .notify = Notify::None, .description = "Near End Ve Id"},
    {.id = C::PROP_ROUTE_DISTINGUISHER, .name = "RouteDistinguisher", .type = PT::String, .def = "100:1",
     .category = "input", .displayName = "Route Distinguisher",
     .validator = ROUTE_DISTINGUISHER, .notify = Notify::None,
     .description = "Route Distinguisher"},
    {.id = C::PROP_ROUTE_TARGET, .name = "RouteTarget", .type = PT::String, .def = "100:1", .category = "input",
     .displayName = "Route Target", .validator = ROUTE_TARGET_LIST,
     .notify = Notify::None, .description = "Route Target"},
};
constexpr ClassDef s_def{
    .cls = {.idlMapped = "na", .sequenceable = false, .commandDescription = "Create VC MPLS Binding Interface",
            .commandCategory = "Routing"},
    .props = s_props,
};

// The single list given to both Validate and DoRun, so both steps are handed the same accepted
// names.
const std::vector<std::string> s_acceptedNames = {"Bgp"};

} // namespace

KELVANE_DEFINE_META_CLASS(CMplsVplsBindIfCreateCommand, CMplsManualBindIfCreateCommand, s_def)

bool CMplsVplsBindIfCreateCommand::Validate(framework::CBaseValidationContext& context)
{
    return ValidateRouterConfigHandle(context, s_acceptedNames, META_NAME);
}

bool CMplsVplsBindIfCreateCommand::DoReset()
{
    // No state is kept between runs, so reset only reports success.
    return true;
}

void CMplsVplsBindIfCreateCommand::DoRun()
{
    CreateBoundMplsIf<CMplsVplsBindInfo>(s_acceptedNames, "Fail to create Mpls Vpls Binding Information.",
                                        "Create mpls vpls binding interface command is successful",
                                        [this](CMplsVplsBindInfo& created) {
                                            // Each setter is applied through the created-object
                                            // wrapper, reading the command's inputs at run time,
                                            // in the same order as the property table.
                                            const CCreatedObject<CMplsVplsBindInfo> bindInfo(created);
                                            bindInfo.Set(&CMplsVplsBindInfo::SetFarEndVeId, GetFarEndVeId());
                                            bindInfo.Set(&CMplsVplsBindInfo::SetNearEndVeId, GetNearEndVeId());
                                            bindInfo.Set(&CMplsVplsBindInfo::SetRouteDistinguisher,
                                                         GetRouteDistinguisher());
                                            bindInfo.Set(&CMplsVplsBindInfo::SetRouteTarget, GetRouteTarget());
                                        });
}

} // namespace zel::kelvane
