/*
 * Keeps router MPLS interfaces in step with the router configurations that resolve their labels,
 * through one lazily built singleton. Its constructor registers a project validator, an apply
 * handler and a post-apply handler, each calling back into this object. Validation and apply both
 * walk a list of MPLS interfaces gathered from every router before any is visited. Validation
 * checks each dirty interface's resolver, bind info and static labels, and may delete interfaces
 * left without a resolver. The deletion and clone delegates follow the same backward resolver
 * relation to track a configuration's removal or a clone's move to another router.
 */
#include "control/RoutingCommonObjHandler.h"

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/ApplyContext.h"
#include "core/ApplyToILHandlerRegistry.h"
#include "core/MplsBindInfo.h"
#include "core/MplsIf.h"
#include "core/Router.h"
#include "core/ValidatorRegistry.h"
#include "frame/FileLogger.h"
#include "frame/ResourceIds.h"
#include "framework/Command.h"
#include "framework/Resource.h"
#include "model/RouterConfig.h"
#include "mpls/MplsIpv4PrefixBindInfo.h"
#include "mpls/MplsRsvpTunnelBindInfo.h"
#include "mpls/MplsStaticLabelHandler.h"
#include "mpls/MplsVcBindInfo.h"

namespace zel::kelvane {
namespace {

using framework::CScriptable;
using framework::ResourceFormatter;

CFileLogger s_log("user.Routing");

constexpr const char* HANDLER_NAME = "RoutingCommonProject";
constexpr const char* HANDLER_CATEGORY = "Routing";
/// The largest label of the 20-bit MPLS label space.
constexpr uint32_t MAX_LABEL = 0xFFFFF;
constexpr int PROMPT_LEVEL = 2;
constexpr int PROMPT_REQUEST_KIND = 0x21;

// Both use the one resolves-interface relation: backward leads from an interface to the
// configuration resolving it, forward leads from a configuration to the interfaces it resolves.
constexpr framework::RelationType RESOLVED_BY{REL_RESOLVES_INTERFACE, framework::RelationType::BACKWARD};
constexpr framework::RelationType RESOLVES{REL_RESOLVES_INTERFACE, framework::RelationType::FORWARD};

/// The place in this file that reports: its name followed by the line.
std::string SourceKey(int line)
{
    const std::string_view path = __FILE__;
    return std::string(path.substr(path.find_last_of('/') + 1)) + std::to_string(line);
}
// A macro rather than a call, so __LINE__ is the line of the reporting call and each error site
// gets its own key.
#define KELVANE_SOURCE_KEY() SourceKey(__LINE__)

std::string_view ProtocolName(const CRouterConfig& config)
{
    // A null protocol name becomes an empty view, so comparisons and streaming do not receive
    // null.
    const char* name = config.GetProtocolName();
    return name ? name : "";
}

framework::ScriptableVec Children(const CScriptable& parent, framework::ClassId classId)
{
    framework::ScriptableVec children;
    parent.GetObjects(children, classId);
    return children;
}

/// The MPLS interfaces under the routers of the project, copied before any is
/// visited, since visiting may delete some.
std::vector<CScriptable*> ProjectMplsIfs(const framework::CProject* project)
{
    std::vector<CScriptable*> mplsIfs;
    if (!project)
        return mplsIfs;
    // Each router's go straight onto the one list: most routers have none.
    for (const CScriptable* router : Children(*project, core::CRouter::CLASS_ID))
        router->GetObjects(mplsIfs, core::CMplsIf::CLASS_ID);
    return mplsIfs;
}

/// Whether a bind info of this class cannot carry labels the named protocol resolves.
bool BindInfoMismatch(const CScriptable& bindInfo, std::string_view resolverName)
{
    // Ldp accepts IPv4 prefix or VC bind info, and Rsvp only RSVP tunnel bind info. Bgp accepts
    // anything except VC and RSVP tunnel bind info. Any other resolver name never mismatches.
    if (resolverName == "Ldp")
        return !bindInfo.IsTypeOf(CMplsIpv4PrefixBindInfo::CLASS_ID) && !bindInfo.IsTypeOf(CMplsVcBindInfo::CLASS_ID);
    if (resolverName == "Rsvp")
        return !bindInfo.IsTypeOf(CMplsRsvpTunnelBindInfo::CLASS_ID);
    if (resolverName == "Bgp")
        return bindInfo.IsTypeOf(CMplsVcBindInfo::CLASS_ID) || bindInfo.IsTypeOf(CMplsRsvpTunnelBindInfo::CLASS_ID);
    return false;
}

} // namespace

CRoutingCommonObjHandler& CRoutingCommonObjHandler::Instance()
{
    // A function-local static, so the first call builds it and registers its validator and
    // handlers once.
    static CRoutingCommonObjHandler instance;
    return instance;
}

CRoutingCommonObjHandler::CRoutingCommonObjHandler()
{
    m_validator.SetUnregisterOnDelete(false);
    m_validator.SetName(HANDLER_NAME);
    m_validator.SetCategoryName(HANDLER_CATEGORY);
    m_validator.SetClassId(framework::CProject::CLASS_ID);
    m_validator.SetValidateDelegate(
        core::Validator::ValidateDelegate(this, &CRoutingCommonObjHandler::OnValidateProject));
    core::ValidatorRegistry::Instance().RegisterValidator(&m_validator);

    // The apply and post-apply handlers differ only in the member function their delegate calls,
    // so one loop configures both before either is registered.
    const std::pair<core::ApplyObjectHandler*, void (CRoutingCommonObjHandler::*)(core::ApplyContext&)> handlers[] = {
        {&m_applyHandler, &CRoutingCommonObjHandler::OnApplyProject},
        {&m_postApplyHandler, &CRoutingCommonObjHandler::OnPostApplyProject},
    };
    for (const auto& [handler, method] : handlers) {
        handler->SetUnregisterOnDelete(false);
        handler->SetName(HANDLER_NAME);
        handler->SetCategoryName(HANDLER_CATEGORY);
        handler->SetClassId(framework::CProject::CLASS_ID);
        handler->SetApplyDelegate(core::ApplyObjectHandler::ApplyDelegate(this, method));
    }
    core::ApplyToILHandlerRegistry::Instance().RegisterOnApplyObjectHandler(&m_applyHandler);
    core::ApplyToILHandlerRegistry::Instance().RegisterPostApplyObjectHandler(&m_postApplyHandler);
}

CRouterConfig* CRoutingCommonObjHandler::GetResolver(const CScriptable& mplsIf)
{
    // The static cast rests on the lookup being filtered by the router configuration class; the
    // result is null when no configuration resolves the interface.
    return static_cast<CRouterConfig*>(mplsIf.GetObject(CRouterConfig::CLASS_ID, RESOLVED_BY));
}

void CRoutingCommonObjHandler::OnApplyProject(core::ApplyContext& context)
{
    const CScriptable* object = context.GetCurrentObject();
    // The apply context's current object must be the project; anything else, or null, fails the
    // assertion.
    const auto* proj = object && object->IsTypeOf(framework::CProject::CLASS_ID)
                           ? static_cast<const framework::CProject*>(object)
                           : nullptr;
    ZEL_ASSERT(proj, "Internal Error: Unable to get zel project from apply handler.");
    for (CScriptable* mplsIf : ProjectMplsIfs(proj))
        context.AddProcessedObject(mplsIf, true);
}

void CRoutingCommonObjHandler::OnPostApplyProject(core::ApplyContext&) {}

void CRoutingCommonObjHandler::OnValidateProject(core::ValidationContext& context)
{
    for (CScriptable* child : ProjectMplsIfs(framework::CProject::GetCurrentActiveInstance())) {
        // The cast rests on ProjectMplsIfs collecting only objects of the MPLS interface class.
        auto* mplsIf = static_cast<core::CMplsIf*>(child);
        // Only interfaces that report themselves dirty are checked.
        if (!mplsIf->IsObjectDirty(true))
            continue;

        const CRouterConfig* resolver = GetResolver(*mplsIf);
        const std::string resolverName = mplsIf->GetLabelResolver();
        // Without a router configuration resolving it, an Ldp or Bgp interface is deleted. An Rsvp
        // interface is deleted only when no object of any class resolves it, and interfaces with
        // other resolver names are kept.
        if (resolver) {
            ValidateResolver(context, *mplsIf, *resolver, resolverName);
        } else if (resolverName == "Ldp" || resolverName == "Bgp" ||
                   (resolverName == "Rsvp" && !mplsIf->GetObject(CScriptable::CLASS_ID, RESOLVED_BY))) {
            mplsIf->MarkDelete(true, true);
            KELVANE_LOG(s_log, framework::LOG_WARN,
                        (ResourceFormatter(RES_NO_VALID_RESOLVER) << mplsIf->GetName() << resolverName << mplsIf->GetName()));
        }

        // The static label check runs apart from the resolver branch, for any dirty interface
        // whose resolver name is the static label handler's.
        if (resolverName == CMplsStaticLabelHandler::Instance().GetResolverName())
            ValidateStaticLabels(context, *mplsIf);
    }
}

void CRoutingCommonObjHandler::ValidateResolver(core::ValidationContext& context, const core::CMplsIf& mplsIf,
                                                const CRouterConfig& resolver, const std::string& resolverName) const
{
    // These are three separate checks, each adding its own error, so one interface can collect up
    // to three.
    if (resolverName != ProtocolName(resolver)) {
        context.AddValidationError(KELVANE_SOURCE_KEY(), ResourceFormatter(RES_RESOLVER_NAME_MISMATCH)
                                                             << mplsIf.GetName() << resolverName
                                                             << ProtocolName(resolver) << resolver.GetName());
    }
    const CScriptable* ifParent = mplsIf.GetParent();
    const CScriptable* resolverParent = resolver.GetParent();
    // Parents are compared by pointer, so interface and resolver must sit under the same object.
    if (resolverParent != ifParent) {
        context.AddValidationError(KELVANE_SOURCE_KEY(),
                                   ResourceFormatter(RES_RESOLVER_OTHER_ROUTER)
                                       << mplsIf.GetName() << resolver.GetName() << mplsIf.GetName()
                                       << (ifParent ? ifParent->GetName() : "") << resolver.GetName()
                                       << (resolverParent ? resolverParent->GetName() : ""));
    }
    const CScriptable* bindInfo = mplsIf.GetObject(core::CMplsBindInfo::CLASS_ID);
    if (bindInfo && BindInfoMismatch(*bindInfo, resolverName)) {
        context.AddValidationError(KELVANE_SOURCE_KEY(), ResourceFormatter(RES_RESOLVER_NAME_MISMATCH)
                                                             << bindInfo->GetName() << resolverName);
    }
}

void CRoutingCommonObjHandler::ValidateStaticLabels(core::ValidationContext& context, const core::CMplsIf& mplsIf) const
{
    // In range mode only the start label and the step are checked against MAX_LABEL, and the label
    // list is not looked at.
    if (mplsIf.GetIsRange()) {
        if (mplsIf.GetLabel() > MAX_LABEL) {
            context.AddValidationError(KELVANE_SOURCE_KEY(), ResourceFormatter(RES_START_LABEL_ABOVE_MAX)
                                                                 << mplsIf.GetName() << mplsIf.GetLabel() << MAX_LABEL);
        }
        if (mplsIf.GetLabelStep() > static_cast<int64_t>(MAX_LABEL)) {
            context.AddValidationError(KELVANE_SOURCE_KEY(), ResourceFormatter(RES_INTERFACE_COUNT_ABOVE_STEP)
                                                                 << mplsIf.GetName() << mplsIf.GetLabelStep() << MAX_LABEL);
        }
        return;
    }

    const framework::CollectionProperty<uint32_t>& labels = mplsIf.GetLabelList();
    const size_t labelCount = labels.Count();
    const uint32_t ifCount = mplsIf.GetIfCountPerLowerIf();
    // Each label serves (repeat count + 1) interfaces, as the static binding
    // command stores the interface count.
    const uint64_t servedCount = static_cast<uint64_t>(labelCount) * (mplsIf.GetLabelRepeatCount() + 1u);
    // For example, 3 labels with a repeat count of 1 serve 6 interfaces, so an interface count per
    // lower interface of 6 passes and 5 is reported.
    if (servedCount != ifCount) {
        context.AddValidationError(KELVANE_SOURCE_KEY(), ResourceFormatter(RES_LABEL_COUNT_MISMATCH)
                                                             << mplsIf.GetName() << labelCount << ifCount);
    }
    // Only the first label above MAX_LABEL is reported, then the scan stops; 1048576 is the
    // smallest label that fails.
    for (size_t i = 0; i < labelCount; ++i) {
        if (labels.GetAt(i) <= MAX_LABEL)
            continue;
        context.AddValidationError(KELVANE_SOURCE_KEY(), ResourceFormatter(RES_LABEL_ABOVE_MAX)
                                                             << mplsIf.GetName() << MAX_LABEL);
        break;
    }
}

void CRoutingCommonObjHandler::ProcessObjectDeletion(const framework::CDeleteCommand& command,
                                                     std::set<CScriptable*>& objects,
                                                     std::list<CScriptable*>& objectList, bool& cancel, bool final)
{
    // Once any delegate has cancelled, nothing more is checked or added.
    if (cancel)
        return;
    std::vector<CScriptable*> candidates;
    for (CScriptable* mplsIf : ProjectMplsIfs(framework::CProject::GetCurrentActiveInstance())) {
        if (mplsIf->GetObject(core::CMplsBindInfo::CLASS_ID))
            candidates.push_back(mplsIf);
    }
    const bool warn = command.GetWarnOnAdditionalDelete();

    std::vector<CScriptable*> affected;
    for (CScriptable* mplsIf : candidates) {
        // Interfaces already chosen for deletion, and those whose resolver is not being deleted,
        // are left alone.
        if (objects.count(mplsIf))
            continue;
        CRouterConfig* resolver = GetResolver(*mplsIf);
        if (!resolver || !objects.count(resolver))
            continue;
        // In the first pass with warnings on, the first affected interface prompts the user and
        // the method returns at once, so the user is asked at most once; only a cancel answer sets
        // cancel. Without warnings, the first pass collects interfaces but adds none.
        if (!final && warn) {
            const std::string text = ResourceFormatter(RES_DELETING_RESOLVER) << "";
            const int response = framework::CActiveEvent::GetUserResponseUtil(KELVANE_SOURCE_KEY(), text, PROMPT_LEVEL,
                                                                              PROMPT_REQUEST_KIND, true);
            if (response == framework::CActiveEvent::RESPONSE_CANCEL)
                cancel = true;
            return;
        }
        affected.push_back(mplsIf);
    }
    if (!final)
        return;
    // In the final pass each affected interface joins both the set and the ordered list, in the
    // order the routers yielded them.
    for (CScriptable* mplsIf : affected) {
        objects.insert(mplsIf);
        objectList.push_back(mplsIf);
    }
}

void CRoutingCommonObjHandler::MplsIfDoCloneCopyOtherRelations(
    CScriptable& clone, const core::MplsIfCloneDelegateRegistry::CloneMap&, const std::string& name) const
{
    CScriptable* resolver = clone.GetObject(CRouterConfig::CLASS_ID, RESOLVED_BY);
    if (!resolver)
        return;
    const CScriptable* resolverParent = resolver->GetParent();
    const auto* resolverRouter = resolverParent && resolverParent->IsTypeOf(core::CRouter::CLASS_ID)
                                     ? static_cast<const core::CRouter*>(resolverParent)
                                     : nullptr;
    ZEL_ASSERT(resolverRouter, "Can not retreive parent router for Mpls Label Resolver.");
    const CScriptable* cloneParent = clone.GetParent();
    const auto* mplsRouter = cloneParent && cloneParent->IsTypeOf(core::CRouter::CLASS_ID)
                                 ? static_cast<const core::CRouter*>(cloneParent)
                                 : nullptr;
    ZEL_ASSERT(mplsRouter, "Can not retreive parent router for Mpls interface.");
    // When interface and resolver sit under the same router, the relation already fits.
    if (resolverRouter == mplsRouter)
        return;

    const std::string protocol(ProtocolName(*static_cast<const CRouterConfig*>(resolver)));
    // The first configuration under the clone's router with the same protocol name takes over. For
    // an interface resolved by Ldp under router A and cloned to router B, B's Ldp configuration
    // becomes its resolver.
    for (CScriptable* child : Children(*mplsRouter, CRouterConfig::CLASS_ID)) {
        if (ProtocolName(*static_cast<const CRouterConfig*>(child)) != protocol)
            continue;
        resolver->RemoveObject(clone, RESOLVES, false, nullptr, false);
        child->AddObject(clone, RESOLVES, true, nullptr);
        return;
    }
    // When the clone's router has no matching protocol, the clone is marked deleted and an error
    // names it, the router and the protocol.
    clone.MarkDelete(true, true);
    KELVANE_LOG(s_log, framework::LOG_ERROR,
                (ResourceFormatter(RES_CLONE_NEEDS_PROTOCOL) << name << mplsRouter->GetName() << protocol));
}

} // namespace zel::kelvane
