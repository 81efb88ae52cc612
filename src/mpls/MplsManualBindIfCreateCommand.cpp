/*
 * Abstract base for manual MPLS binding-interface commands. It checks that the Protocol handle
 * names a router configuration whose protocol is in a caller-supplied list, and creates an MplsIf
 * under that configuration's router. It also gives derived commands helpers to add a bind info and
 * to report the outcome. Derived Validate methods call ValidateRouterConfigHandle, which adds
 * validation errors to the context. CreateMplsIf repeats the same checks when the command runs and
 * reports through Fail. The new interface is linked from the configuration by
 * REL_RESOLVES_INTERFACE, and the configuration's protocol name is stored as its label resolver.
 */
#include "mpls/MplsManualBindIfCreateCommand.h"

#include "core/MplsBindInfo.h"
#include "core/MplsIf.h"
#include "core/Router.h"
#include "frame/LiveObject.h"
#include "frame/MetaClassBuilder.h"
#include "frame/ResourceIds.h"
#include "framework/Resource.h"
#include "model/RouterConfig.h"
#include "mpls/CreateCommandOutcome.h"
#include "mpls/ValidationLocation.h"

namespace zel::kelvane {
namespace {

// LabelRepeatCount is copied unchanged onto each new interface; Protocol is only used to look up
// the router configuration.
constexpr PropRow s_props[] = {
    {.id = CMplsManualBindIfCreateCommand::PROP_PROTOCOL, .name = "Protocol", .type = PT::Handle, .def = "0",
     .category = "input", .displayName = "Protocol Router Config Handle", .notify = Notify::None,
     .description = "Protocol Router Config Handle which will be used to resolve labels"},
    {.id = CMplsManualBindIfCreateCommand::PROP_LABEL_REPEAT_COUNT, .name = "LabelRepeatCount", .type = PT::U16,
     .def = "0", .category = "input", .displayName = "Label Repeat Count", .notify = Notify::None},
};
constexpr ClassDef s_def{
    .cls = {.idlMapped = "na", .requireApplyToIL = false},
    .props = s_props,
};

/// The configuration the handle names, or null for no object and for an
/// object of another class alike.
CRouterConfig* FindRouterConfig(uint32_t handle)
{
    return FindObject<CRouterConfig>(handle);
}

/// True when the configuration's protocol is one of the names (exactly,
/// case-sensitively). Otherwise `joined` holds the names joined by "/", empty
/// for an empty list.
bool MatchProtocol(const CRouterConfig& config, const std::vector<std::string>& names, std::string& joined)
{
    const char* protocol = config.GetProtocolName();
    // A null protocol name is treated as empty, so it can match only an empty accepted name.
    const std::string actual = protocol ? protocol : "";
    joined.clear();
    // Returns at the first match and leaves `joined` half built; callers read `joined` only after
    // a false return.
    for (const std::string& name : names) {
        if (name == actual)
            return true;
        joined += name;
        joined += '/';
    }
    // Drops the trailing slash: for names Ldp and Bgp and protocol Rsvp, `joined` goes "Ldp/Bgp/"
    // then "Ldp/Bgp".
    if (!joined.empty())
        joined.pop_back();
    return false;
}

} // namespace

KELVANE_DEFINE_ABSTRACT_META_CLASS(CMplsManualBindIfCreateCommand, framework::CCreatorCommand, s_def)

core::CMplsIf* CMplsManualBindIfCreateCommand::CreateMplsIf(const ProtocolNames& acceptedNames)
{
    // Run-time form of ValidateRouterConfigHandle: the same two checks, with Fail setting the
    // command status instead of adding validation errors.
    CRouterConfig* config = FindRouterConfig(GetProtocol());
    if (!config)
        Fail("Invalid Router Config handle " + std::to_string(GetProtocol()));
    std::string joined;
    if (!MatchProtocol(*config, acceptedNames, joined))
        Fail("Router Config handle is not belong to " + joined + " protocol.");

    // The interface is created under the configuration's parent. A null parent goes to ZEL_ASSERT,
    // and a parent that is not a CRouter raises CZelLogicError.
    framework::CScriptable* rtr = config->GetParent();
    ZEL_ASSERT(rtr, "Internal Error: Unable to get parent of Router Config.");
    if (!rtr->IsTypeOf(core::CRouter::CLASS_ID))
        throw framework::CZelLogicError(framework::FormatAssertion(
            "Internal Error: Parent router not found", "rtr->IsTypeOf(CORE_Router)", __FILE__, __LINE__));

    // The static_cast relies on Create returning an object of the class requested.
    auto* created = static_cast<core::CMplsIf*>(
        framework::CScriptableCreator().Create(core::CMplsIf::CLASS_ID, rtr, true, true, 0));
    if (!created)
        ZEL_ASSERT(false, "Internal Error: failed to create new Mpls interface.");

    // The sets below run change delegates, which may delete the configuration
    // or the interface: the configuration is not read after the relation.
    const std::string resolver = config->GetProtocolName();
    // Links the configuration to the interface in the forward direction. This is the last use of
    // `config`, as the note above requires.
    config->AddObject(*created, framework::RelationType(REL_RESOLVES_INTERFACE, framework::RelationType::FORWARD), true,
                      nullptr);
    const CCreatedObject<core::CMplsIf> mplsIf(*created);
    // Sets label-resolve state 1. CMplsResultsHandler later overwrites this with its resolved or
    // unresolved value when a notification arrives.
    mplsIf.Set(&core::CMplsIf::SetLabelResolveState, 1);
    mplsIf.Set(&core::CMplsIf::SetLabelResolver, resolver);
    mplsIf.Set(&core::CMplsIf::SetLabelRepeatCount, GetLabelRepeatCount());
    mplsIf.Set(&core::CMplsIf::SetIsRange, false);
    // Re-reads the interface after the setters' delegates. A null result means it was deleted, and
    // the command fails with NEW_INTERFACE_GONE.
    core::CMplsIf* live = mplsIf.Get();
    if (!live)
        Fail(NEW_INTERFACE_GONE);
    return live;
}

// A missing or wrong-class handle adds RES_INVALID_PROTOCOL_ARGUMENT, formatted with the handle
// and the command name. A protocol outside the list adds RES_PROTOCOL_NOT_OF_KIND, formatted with
// the command name and the slash-joined names. Each case adds one error and returns false.
bool CMplsManualBindIfCreateCommand::ValidateRouterConfigHandle(framework::CBaseValidationContext& context,
                                                                const ProtocolNames& acceptedNames,
                                                                const std::string& commandName)
{
    const CRouterConfig* config = FindRouterConfig(GetProtocol());
    if (!config) {
        const std::string text = framework::ResourceFormatter(RES_INVALID_PROTOCOL_ARGUMENT) << GetProtocol()
                                                                                             << commandName;
        context.AddValidationError(KELVANE_VALIDATION_LOCATION(), text);
        return false;
    }
    std::string joined;
    if (!MatchProtocol(*config, acceptedNames, joined)) {
        const std::string text = framework::ResourceFormatter(RES_PROTOCOL_NOT_OF_KIND) << commandName << joined;
        context.AddValidationError(KELVANE_VALIDATION_LOCATION(), text);
        return false;
    }
    return true;
}

framework::CScriptable* CMplsManualBindIfCreateCommand::CreateBindInfo(core::CMplsIf* mplsIf,
                                                                       framework::ClassId classId, const char* failure)
{
    // Creates the bind info as a child of the interface. A null result or an object of another
    // class marks the interface for deletion first, so no interface without a bind info is kept,
    // and then fails with `failure`.
    framework::CScriptable* bindInfo = framework::CScriptableCreator().Create(classId, mplsIf, true, true, 0);
    if (!bindInfo || !bindInfo->IsTypeOf(classId)) {
        mplsIf->MarkDelete(true, true);
        Fail(failure);
    }
    return bindInfo;
}

void CMplsManualBindIfCreateCommand::ReturnMplsIf(const core::CMplsIf& mplsIf, const char* success)
{
    // Both overloads end in ReturnCreated with the interface handle, the success text and the
    // CMplsBindInfo class id.
    ReturnMplsIf(mplsIf.GetObjectHandle(), success);
}

void CMplsManualBindIfCreateCommand::ReturnMplsIf(framework::ObjectHandle mplsIf, const char* success)
{
    ReturnCreated(*this, mplsIf, success, core::CMplsBindInfo::CLASS_ID);
}

void CMplsManualBindIfCreateCommand::Fail(const std::string& status)
{
    // Every failure in this class passes through here to FailCommand.
    FailCommand(*this, status);
}

} // namespace zel::kelvane
