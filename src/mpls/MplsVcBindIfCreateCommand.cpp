/*
 * Defines the command that creates an MPLS interface bound to VC bind info under an Ldp router
 * configuration. Validate accepts only a router configuration handle whose kind is in the accepted
 * names. DoRun hands those names, the failure and success messages, and a callback to
 * CreateBoundMplsIf. The callback copies this command's start VC ID, count and increment onto the
 * VC bind info that was created.
 */
#include "mpls/MplsVcBindIfCreateCommand.h"

#include <string>
#include <vector>

#include "frame/MetaClassBuilder.h"
#include "mpls/CreateCommandOutcome.h"
#include "mpls/MplsVcBindInfo.h"

namespace zel::kelvane {
namespace {

using C = CMplsVcBindIfCreateCommand;

// Only VcIdCount is range-checked, from 1 to 65535. The start and increment take any unsigned
// 32-bit value.
constexpr PropRow s_props[] = {
    {.id = C::PROP_START_VC_ID, .name = "StartVcId", .type = PT::U32, .def = "1", .category = "input",
     .displayName = "Start VC ID", .notify = Notify::None, .description = "Start VC ID"},
    {.id = C::PROP_VC_ID_COUNT, .name = "VcIdCount", .type = PT::U32, .def = "1", .category = "input",
     .displayName = "VC Count", .validator = Range(1, 65535), .notify = Notify::None, .description = "VC Count"},
    {.id = C::PROP_VC_ID_INCREMENT, .name = "VcIdIncrement", .type = PT::U32, .def = "1", .category = "input",
     .displayName = "VC ID Increment", .notify = Notify::None, .description = "VC ID Increment"},
};
constexpr ClassDef s_def{
    .cls = {.idlMapped = "na", .sequenceable = false, .commandDescription = "Create VC MPLS Binding Interface",
            .commandCategory = "Routing"},
    .props = s_props,
};

// Shared by Validate and DoRun so that both accept the same router configuration kinds.
const std::vector<std::string> s_acceptedNames = {"Ldp"};

} // namespace

KELVANE_DEFINE_META_CLASS(CMplsVcBindIfCreateCommand, CMplsManualBindIfCreateCommand, s_def)

bool CMplsVcBindIfCreateCommand::Validate(framework::CBaseValidationContext& context)
{
    return ValidateRouterConfigHandle(context, s_acceptedNames, META_NAME);
}

bool CMplsVcBindIfCreateCommand::DoReset()
{
    return true;
}

void CMplsVcBindIfCreateCommand::DoRun()
{
    CreateBoundMplsIf<CMplsVcBindInfo>(s_acceptedNames, "Fail to create Mpls Vc Binding Information.",
                                      "Create mpls vc binding interface command is successful",
                                      [this](CMplsVcBindInfo& created) {
                                          // Each property is set through the created-object
                                          // wrapper.
                                          const CCreatedObject<CMplsVcBindInfo> bindInfo(created);
                                          bindInfo.Set(&CMplsVcBindInfo::SetStartVcId, GetStartVcId());
                                          bindInfo.Set(&CMplsVcBindInfo::SetVcIdCount, GetVcIdCount());
                                          bindInfo.Set(&CMplsVcBindInfo::SetVcIdIncrement, GetVcIdIncrement());
                                      });
}

} // namespace zel::kelvane
