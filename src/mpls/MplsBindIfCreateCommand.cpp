/*
 * Holds the shared steps of an abstract creator command for MPLS interfaces: checking the Router
 * handle input, creating a CMplsIf under that router, and failing the command with a status text.
 * CreateMplsIf looks the router up, creates the interface, seeds its resolve state, the static
 * handler's resolver name and the input repeat count, then returns the live object.
 */
#include "mpls/MplsBindIfCreateCommand.h"

#include "core/MplsIf.h"
#include "core/Router.h"
#include "frame/LiveObject.h"
#include "frame/MetaClassBuilder.h"
#include "frame/ResourceIds.h"
#include "framework/Resource.h"
#include "mpls/CreateCommandOutcome.h"
#include "mpls/MplsStaticLabelHandler.h"
#include "mpls/ValidationLocation.h"

namespace zel::kelvane {
namespace {

// Both inputs default to 0 and are declared with Notify::None.
constexpr PropRow s_props[] = {
    {.id = CMplsBindIfCreateCommand::PROP_ROUTER, .name = "Router", .type = PT::Handle, .def = "0",
     .category = "input", .displayName = "Router Handle", .notify = Notify::None},
    {.id = CMplsBindIfCreateCommand::PROP_LABEL_REPEAT_COUNT, .name = "LabelRepeatCount", .type = PT::U16,
     .def = "0", .category = "input", .displayName = "Label Repeat Count", .notify = Notify::None},
};
constexpr ClassDef s_def{
    .cls = {.idlMapped = "na", .requireApplyToIL = false},
    .props = s_props,
};

/// Label-resolve state of an interface whose labels need no resolution.
constexpr uint8_t RESOLVED = 0;

core::CRouter* FindRouter(uint32_t handle)
{
    return FindObject<core::CRouter>(handle);
}

} // namespace

KELVANE_DEFINE_ABSTRACT_META_CLASS(CMplsBindIfCreateCommand, framework::CCreatorCommand, s_def)

core::CMplsIf* CMplsBindIfCreateCommand::CreateMplsIf()
{
    core::CRouter* router = FindRouter(GetRouter());
    if (!router)
        Fail("Invalid router handle " + std::to_string(GetRouter()));
    auto* created = static_cast<core::CMplsIf*>(
        framework::CScriptableCreator().Create(core::CMplsIf::CLASS_ID, router, true, true, 0));
    if (!created)
        ZEL_ASSERT(false, "Internal Error: failed to create new Mpls interface.");
    // The sets go through CCreatedObject, and Get afterwards can yield null when the interface
    // went during them; the command then fails with NEW_INTERFACE_GONE instead of returning a
    // dangling pointer.
    const CCreatedObject<core::CMplsIf> mplsIf(*created);
    mplsIf.Set(&core::CMplsIf::SetLabelResolveState, RESOLVED);
    mplsIf.Set(&core::CMplsIf::SetLabelResolver, CMplsStaticLabelHandler::Instance().GetResolverName());
    mplsIf.Set(&core::CMplsIf::SetLabelRepeatCount, GetLabelRepeatCount());
    core::CMplsIf* live = mplsIf.Get();
    if (!live)
        Fail(NEW_INTERFACE_GONE);
    return live;
}

// Returns whether a router has the input handle. When none does, it adds a validation error whose
// text carries the handle and the command name.
bool CMplsBindIfCreateCommand::ValidateRouterHandle(framework::CBaseValidationContext& context,
                                                    const std::string& commandName)
{
    if (FindRouter(GetRouter()))
        return true;
    const std::string text = framework::ResourceFormatter(RES_INVALID_ROUTER_ARGUMENT) << GetRouter() << commandName;
    context.AddValidationError(KELVANE_VALIDATION_LOCATION(), text);
    return false;
}

void CMplsBindIfCreateCommand::Fail(const std::string& status)
{
    FailCommand(*this, status);
}

} // namespace zel::kelvane
