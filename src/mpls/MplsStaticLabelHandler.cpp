/*
 * Singleton handler that binds MPLS interfaces to static labels through the interface manager's
 * binder registry. The constructor registers its Bind and UnBind delegates under the static
 * resolver name for the MPLS interface's label resolver property, and the destructor removes them.
 * Bind validates the request and builds the interface and endpoint stacks on copies. It then calls
 * ManualBindStatic, which attaches a static info helper kept in the helper store. The stacks are
 * written back only if nothing the bind added was deleted meanwhile. ForceUnbind drops an
 * interface's helper, and both FEC info delegates report the fixed "Static Label" text.
 */
#include "mpls/MplsStaticLabelHandler.h"

#include <span>
#include <utility>

#include "core/IfManager.h"
#include "core/Ipv4If.h"
#include "core/Ipv6If.h"
#include "core/MplsIf.h"
#include "core/Router.h"
#include "core/VpnSiteInfo.h"
#include "frame/FileLogger.h"
#include "frame/LiveObject.h"
#include "framework/Exceptions.h"
#include "model/RouterConfig.h"
#include "mpls/IBinderHelper.h"
#include "mpls/MplsStaticLabelNames.h"
#include "mpls/MplsTrafficBindingUtility.h"
#include "mpls/StaticHelperStore.h"
#include "mpls/TraceLine.h"

namespace zel::kelvane {
namespace {

CFileLogger s_log("vorsand.kelvane.mpls");

constexpr const char* CLASS_NAME = "MplsStaticLabelHandler";
const std::string StaticLabelFecText = "Static Label";
// The TTL that ManualBindStatic sets on every interface it binds.
constexpr uint8_t STATIC_TTL = 64;

void Debug(const char* text)
{
    KELVANE_LOG(s_log, framework::LOG_DEBUG, text);
}

/// The line is built only when it is logged.
void Trace(bool start, const char* className, const char* operation)
{
    KELVANE_LOG(s_log, framework::LOG_DEBUG, TraceLine(start, className, operation));
}

// Every pointer field must be set. routerIfStack is required only for a rebuild, because only a
// rebuild fills it.
bool HasEveryField(const core::CIBinder::BindInfo& r)
{
    return r.srcStack && r.dstEndpoints && r.encapsulator && r.ifStack && r.stackPosition && r.insertionIndex &&
           r.endpointStack && (r.routerIfStack || !r.rebuild);
}

/// The router's first IPv4 interface, else its first IPv6 interface, or null.
core::CNetworkInterface* RouterIpInterface(const core::CRouter& router)
{
    if (framework::CScriptable* ipv4 = router.GetObject(core::CIpv4If::CLASS_ID))
        return static_cast<core::CIpv4If*>(ipv4);
    return static_cast<core::CIpv6If*>(router.GetObject(core::CIpv6If::CLASS_ID));
}

/// The handles of those objects that are not marked deleted now.
template <class Objects>
void AppendLiveHandles(const Objects& objects, framework::HandleVec& handles)
{
    // Objects already marked deleted are left out, so FirstGone later reports only objects that
    // were live when collected and vanished during the bind.
    for (const framework::CScriptable* object : objects)
        if (!object->IsDeleted())
            handles.push_back(object->GetObjectHandle());
}

/// The first of the handles whose object is gone or marked deleted, or 0.
framework::ObjectHandle FirstGone(const framework::HandleVec& handles)
{
    for (framework::ObjectHandle handle : handles)
        if (!FindLiveObject<framework::CScriptable>(handle))
            return handle;
    return 0;
}

/// The interface's information helper when it is one of kelvane's, or null.
CINetworkInterfaceInfoHelper* InfoHelperOf(const core::CMplsIf& mplsIf)
{
    // dynamic_cast yields null when the interface's info object is of another kind, which
    // CheckForcedBind and ManualBindStatic treat as "no helper".
    return dynamic_cast<CINetworkInterfaceInfoHelper*>(mplsIf.GetINetworkInterfaceInfo());
}

/// Throws what a bind of the interface as it is now fails with.
void CheckForcedBind(const core::CMplsIf& mplsIf, bool force, const CStaticHelperStore& helpers)
{
    CINetworkInterfaceInfoHelper* current = InfoHelperOf(mplsIf);
    // Same test as the early return in ManualBindStatic. A static helper, or any helper when the
    // bind is not forced, needs no further checks.
    if (current && (current->GetBindInfo()->lspType == ngc_1_bll::LspType_t::STATIC || !force))
        return;
    if (current) {
        const framework::ObjectHandle routerConfig = current->GetRouterConfigHandle();
        // A forced bind over a protocol's helper needs that helper's router configuration to
        // release the interface.
        ZEL_ASSERT(routerConfig, "routerConfig has not been set by Ldp, Rsvp, or BGP.");
    }
    // A forced bind is about to emplace a new helper, so the store must not already hold one for
    // this interface.
    if (helpers.Contains(mplsIf.GetObjectHandle()))
        ZEL_ASSERT(false, "Internal Error: failed to add m_unbindMap in MplsStaticLabelHandler::Bind()");
}

} // namespace

CMplsStaticLabelHandler& CMplsStaticLabelHandler::Instance()
{
    // Function-local static, built on first call. Its destructor unregisters the binder at program
    // exit.
    static CMplsStaticLabelHandler instance;
    return instance;
}

CMplsStaticLabelHandler::CMplsStaticLabelHandler() : m_helpers(std::make_unique<CStaticHelperStore>())
{
    const CIBinderHelper::BindDelegate bind(this, &CMplsStaticLabelHandler::Bind);
    const CIBinderHelper::UnbindDelegate unbind(this, &CMplsStaticLabelHandler::UnBind);
    // The three null arguments leave the helper's other delegates unset, so the manager gets only
    // bind and unbind from this handler.
    m_binderHelper = std::make_unique<CIBinderHelper>(&bind, &unbind, nullptr, nullptr, nullptr);
    core::CIfManager::Instance().RegisterBinder(GetResolverName(), m_binderHelper.get(), core::CMplsIf::CLASS_ID,
                                                core::CMplsIf::PROP_LABEL_RESOLVER);
    // Bound once here. RegisterFecDelegates hands these same members to every helper.
    m_perStreamFecInfoDelegate.Bind(this, &CMplsStaticLabelHandler::GetPerStreamFecInfo);
    m_summaryFecInfoDelegate.Bind(this, &CMplsStaticLabelHandler::GetSummaryFecInfo);
}

CMplsStaticLabelHandler::~CMplsStaticLabelHandler()
{
    // Must use the same name and binder pointer that the constructor registered.
    core::CIfManager::Instance().UnregisterBinder(GetResolverName(), m_binderHelper.get());
}

std::string CMplsStaticLabelHandler::GetResolverName() const
{
    return STATIC_LABEL_RESOLVER_NAME;
}

bool CMplsStaticLabelHandler::Bind(core::CIBinder::BindInfo& request)
{
    Trace(true, CLASS_NAME, "Bind");
    // A deleted interface's helper goes at once, as the sweep would take it.
    const bool deleted = request.encapsulator && request.encapsulator->IsDeleted();
    // The helper is dropped before any validation, so even a request rejected below releases it.
    if (deleted)
        m_helpers->Drop(request.encapsulator->GetObjectHandle());
    // Counted before the checks, so rejected requests are counted too.
    m_helpers->CountCall();
    if (!HasEveryField(request)) {
        Debug("Invalid parameters for Bind method.");
        return false;
    }
    if (!request.encapsulator->IsTypeOf(core::CMplsIf::CLASS_ID)) {
        Debug("Encapsulator is not an Mpls Interface.");
        return false;
    }
    auto* mplsIf = static_cast<core::CMplsIf*>(request.encapsulator);
    // Marked deleted, it has left its router already.
    if (deleted) {
        Debug("Encapsulator is a deleted Mpls Interface.");
        return false;
    }
    if (request.dstEndpoints->empty()) {
        Debug("Invalid parameters for Bind method.");
        return false;
    }
    framework::CScriptable* parent = mplsIf->GetParent();
    auto* router = parent && parent->IsTypeOf(core::CRouter::CLASS_ID) ? static_cast<core::CRouter*>(parent) : nullptr;
    // A static bind needs the owning router to find its primary interface and IP interface.
    ZEL_ASSERT(router, "Unable to find parent router for the MplsIf for static Label.");

    // The stacks are built aside and handed over only once nothing can fail.
    CMplsTrafficBindingUtility& utility = CMplsTrafficBindingUtility::Instance();
    const core::CVpnSiteInfo* vpnSiteInfo = utility.GetVpnInfo(request.dstEndpoints->front());
    // The VPN site of the first destination endpoint decides which layer of the source stack the
    // insertion index points past.
    uint8_t insertionIndex = utility.GetBindInsertionIndex(*request.srcStack, *request.dstEndpoints, vpnSiteInfo);
    core::CIBinder::InterfaceVec ifStack = *request.ifStack;
    // The position the MPLS interface takes in the copied stack. For example, if the caller's
    // stack holds 2 interfaces, the interface goes at position 2.
    const auto stackPosition = static_cast<uint8_t>(ifStack.size());
    ifStack.push_back(mplsIf);
    core::CIBinder::EndpointVec endpointStack = *request.endpointStack;
    // Depending on rebuild and insertionIndex, this may append the router's primary interface
    // chain to ifStack or replace endpointStack with a truncated source stack.
    utility.UpdateSrcStackByRtr(*request.srcStack, *router, ifStack, insertionIndex, endpointStack, request.rebuild);
    core::CNetworkInterface* routerIf = request.rebuild ? RouterIpInterface(*router) : nullptr;
    core::CIBinder::InterfaceVec routerIfStack;
    if (routerIf)
        routerIf->GetNetworkInterfaceStack(routerIfStack, nullptr, nullptr);

    // What the bind adds to the stacks, by handle; the rest is the caller's as given.
    framework::HandleVec held;
    // Only entries from stackPosition onward are new, namely this interface and any chain appended
    // after it. The endpoint stack counts as new only if the utility changed it.
    AppendLiveHandles(std::span(ifStack).subspan(stackPosition), held);
    if (endpointStack != *request.endpointStack)
        AppendLiveHandles(endpointStack, held);
    AppendLiveHandles(routerIfStack, held);
    const framework::ObjectHandle handle = mplsIf->GetObjectHandle();
    // ManualBindStatic runs setters whose delegates may delete objects, which is why the held
    // handles are checked again afterward.
    if (!ManualBindStatic(mplsIf, request.force))
        return false;
    if (const framework::ObjectHandle gone = FirstGone(held)) {
        KELVANE_LOG(s_log, framework::LOG_DEBUG,
                    "Object " << gone << " of the stacks of mpls interface " << handle
                              << " was deleted during the bind; the stacks are left as they were");
        return false;
    }
    *request.insertionIndex = insertionIndex;
    *request.stackPosition = stackPosition;
    *request.ifStack = std::move(ifStack);
    *request.endpointStack = std::move(endpointStack);
    if (routerIf)
        *request.routerIfStack = std::move(routerIfStack);
    Trace(false, CLASS_NAME, "Bind");
    return true;
}

// Unbinding through the registry does nothing; release goes through ForceUnbind.
void CMplsStaticLabelHandler::UnBind(uint32_t)
{
}

bool CMplsStaticLabelHandler::ManualBindStatic(core::CMplsIf* mplsIf, bool force)
{
    ZEL_ASSERT(mplsIf, "Internal error: incorrect Mpls If is passed in ManualBindStatic");
    const framework::ObjectHandle handle = mplsIf->GetObjectHandle();
    // Looks the interface up again by handle and replaces the raw pointer, because each call
    // before it may have deleted the interface.
    const auto liveAfter = [&](const char* call) {
        mplsIf = FindLiveObject<core::CMplsIf>(handle);
        if (!mplsIf)
            KELVANE_LOG(s_log, framework::LOG_DEBUG,
                        "Mpls interface " << handle << " was deleted by " << call << "; it is not bound");
        return mplsIf != nullptr;
    };
    // What would fail comes before any change; again after the TTL, whose
    // change delegates may give the interface another helper or none.
    CheckForcedBind(*mplsIf, force, *m_helpers);
    // Setting the TTL runs change delegates, hence the liveness check and the second
    // CheckForcedBind.
    mplsIf->SetTTL(STATIC_TTL);
    if (!liveAfter("its TTL's change delegates"))
        return false;
    CheckForcedBind(*mplsIf, force, *m_helpers);
    CINetworkInterfaceInfoHelper* current = InfoHelperOf(*mplsIf);
    // This handler's own helper, or a protocol's that a non-forced bind only
    // gives the static FEC texts.
    if (current && (current->GetBindInfo()->lspType == ngc_1_bll::LspType_t::STATIC || !force)) {
        RegisterFecDelegates(*current);
        return true;
    }
    // When there is no helper, the handle is 0 and no configuration is looked up.
    const framework::ObjectHandle routerConfig = current ? current->GetRouterConfigHandle() : 0;
    // A configuration gone or marked deleted releases nothing: the interface
    // is taken as one that no protocol holds.
    if (CRouterConfig* config = routerConfig ? FindLiveObject<CRouterConfig>(routerConfig) : nullptr) {
        // Lets the owning protocol's configuration release the interface before this handler takes
        // it over.
        config->ForceUnbind(mplsIf);
        if (!liveAfter("the ForceUnbind of its router configuration"))
            return false;
    } else if (current) {
        KELVANE_LOG(s_log, framework::LOG_DEBUG,
                    "The router configuration " << routerConfig << " of mpls interface " << handle
                                                << " is gone; nothing releases the interface");
    }
    CINetworkInterfaceInfoHelper& helper = m_helpers->Emplace(*mplsIf);
    // Marking the helper STATIC makes later binds of this interface take the early return both
    // here and in CheckForcedBind.
    helper.GetBindInfo()->lspType = ngc_1_bll::LspType_t::STATIC;
    RegisterFecDelegates(helper);
    mplsIf->SetINetworkInterfaceInfo(&helper);
    mplsIf->SetMplsBindCount(0);
    // If the setter's delegates delete the interface, the newly emplaced helper is dropped so the
    // store keeps nothing for it.
    if (liveAfter("its bind count's setter"))
        return true;
    m_helpers->Drop(handle);
    return false;
}

void CMplsStaticLabelHandler::RegisterFecDelegates(CINetworkInterfaceInfoHelper& helper) const
{
    helper.RegisterGetInfoDelegate(&m_perStreamFecInfoDelegate);
    helper.RegisterGetSummaryInfoDelegate(&m_summaryFecInfoDelegate);
}

void CMplsStaticLabelHandler::ForceUnbind(core::CNetworkEndpoint* endpoint)
{
    Trace(true, "CMplsStaticLabelHandler", "Unbind");
    // A null endpoint or a non-MPLS endpoint fails the assertion before the cast.
    if (!endpoint || !endpoint->IsTypeOf(core::CMplsIf::CLASS_ID))
        ZEL_ASSERT(false, "Internal Error: Non Mpls If is pass in CMplsStaticLabelHandler::ForceUnbind()");
    auto* mplsIf = static_cast<core::CMplsIf*>(endpoint);
    // The helper detaches itself from the interface as it goes; a deleted
    // interface's goes as well, as the sweep would have taken it.
    const bool bound = m_helpers->Drop(mplsIf->GetObjectHandle()) && !mplsIf->IsDeleted();
    m_helpers->CountCall();
    if (!bound)
        Debug("No corresponding MPLS Interface is found for unbind in CMplsStaticLabelHandler::ForceUnbind().");
}

// The text is the same for every stream. The label, LSP info and interface are ignored, and the
// call always succeeds.
bool CMplsStaticLabelHandler::GetPerStreamFecInfo(std::string& fecText, uint32_t, ngc_1_bll::LspInfo_t&, core::CMplsIf*)
{
    fecText = StaticLabelFecText;
    return true;
}

void CMplsStaticLabelHandler::GetSummaryFecInfo(std::string& fecText, std::string& resolverText, ngc_1_bll::LspInfo_t&,
                                                core::CMplsIf*)
{
    fecText = StaticLabelFecText;
    // Static labels have no resolver to report, so the resolver text is left empty.
    resolverText.clear();
}

void CMplsStaticLabelHandler::SetMplsBindCount(core::CMplsIf* mplsIf)
{
    // A null interface is ignored; otherwise the bind count is reset to 0.
    if (mplsIf)
        mplsIf->SetMplsBindCount(0);
}

} // namespace zel::kelvane
