/*
 * Describes one MPLS interface for display: the label and FEC text of each of its rows, and a
 * summary status line. Reset re-reads the configured bind info and, for a non-static binding whose
 * interface maps to a router session, fetches the interface's labels with a synchronous request.
 * Next steps the current index, wrapping it by bind count and label repeats, and GetInfo reports
 * the label together with the FEC text that a registered delegate writes.
 * SetCurrentConfiguredMplsInfo decides whether the held m_bindInfo still matches the configuration
 * or a fresh copy goes into m_configuredInfo, and records the outcome in m_useBindInfo. Delegate
 * calls and the send run code the helper does not own, so each is wrapped in a CRunningCall and
 * rechecks that the helper and the interface still exist before touching them.
 */
#include "mpls/INetworkInterfaceInfoHelper.h"

#include "core/MplsBindInfo.h"
#include "core/MplsIf.h"
#include "core/Port.h"
#include "core/Router.h"
#include "core/RpcManager.h"
#include "core/VpnSiteInfo.h"
#include "frame/FileLogger.h"
#include "frame/LiveObject.h"
#include "framework/Exceptions.h"
#include "ilmsg/Requests.h"
#include "model/RouterConfig.h"
#include "mpls/InterfaceLabelReply.h"
#include "mpls/MplsInterfaceMapHandler.h"
#include "mpls/MplsIpv4PrefixBindInfo.h"
#include "mpls/MplsIpv4VpnBindInfo.h"
#include "mpls/MplsIpv6PrefixBindInfo.h"
#include "mpls/MplsIpv6VpnBindInfo.h"
#include "mpls/MplsRsvpTunnelBindInfo.h"
#include "mpls/MplsStaticLabelNames.h"
#include "mpls/MplsTrafficBindingUtility.h"
#include "mpls/MplsVcBindInfo.h"
#include "mpls/MplsVplsBindInfo.h"

namespace zel::kelvane {

namespace {

CFileLogger s_log("vorsand.kelvane.mpls");

using ngc_1_bll::LspInfo_t;
using ngc_1_bll::LspType_t;

// Fills any column that has no value, and GetInfo compares the label against it to report whether
// one was found.
constexpr const char* NA = "NA";
/// A static range label is 20 bits wide.
constexpr std::uint32_t LABEL_MASK = 0xFFFFF;

void Debug(const std::string& text)
{
    KELVANE_LOG(s_log, framework::LOG_DEBUG, text);
}

/// Labels cycle by label index: each is shown LabelRepeatCount + 1 times.
std::uint32_t RepeatsPerLabel(const core::CMplsIf& mplsIf)
{
    // Example: a repeat count of 2 gives 3, so indexes 0 to 2 show label 0 and indexes 3 to 5 show
    // label 1.
    return static_cast<std::uint32_t>(mplsIf.GetLabelRepeatCount()) + 1;
}

/// Throws the internal assertion with the expression as the text gives it.
void Check(bool condition, const char* message, const char* expression, int line)
{
    // The line comes from the caller so the message names the call site, while __FILE__ here names
    // this file.
    if (!condition)
        throw framework::CZelLogicError(framework::FormatAssertion(message, expression, __FILE__, line));
}

/// The route text packed as an 8-byte route distinguisher; returns its type.
std::uint16_t PackRoute(const std::string& text, ngc_1_bll::RouteBytes_t& bytes)
{
    // The text is parsed into a local list of parts, which are then written into the bytes; the
    // type returned is whatever WriteVpnInfo reports for them.
    CMplsTrafficBindingUtility& utility = CMplsTrafficBindingUtility::Instance();
    std::vector<CMplsTrafficBindingUtility::RoutePart> parts;
    utility.ParseVPNRoute(parts, text);
    return utility.WriteVpnInfo(bytes.data(), parts);
}

template <class Bind>
ngc_1_bll::LspInfoIpv4Prefix_t Ipv4Prefix(const Bind& bind)
{
    ngc_1_bll::LspInfoIpv4Prefix_t e;
    e.address = bind.GetStartIpAddr().GetNetwork(bind.GetPrefixLength()).ToU32();
    e.prefixLength = bind.GetPrefixLength();
    e.count = bind.GetNetworkCount();
    e.skip = bind.GetAddrIncrement();
    return e;
}

template <class Bind>
ngc_1_bll::LspInfoIpv6Prefix_t Ipv6Prefix(const Bind& bind)
{
    ngc_1_bll::LspInfoIpv6Prefix_t e;
    e.address = bind.GetStartIpv6Addr().GetNetwork(bind.GetPrefixLength()).GetBytes();
    e.prefixLength = bind.GetPrefixLength();
    e.count = bind.GetNetworkCount();
    e.skip = bind.GetNativeIncrementValue().GetBytes();
    return e;
}

/// A VPN element: the prefix run of the VPN bind info and its route distinguisher.
template <class Vpn, class Prefix, class Bind>
Vpn VpnElement(const Prefix& prefix, const Bind& bind)
{
    // The prefix run is copied field by field because the VPN element is a separate type from the
    // plain prefix element; only the packed route distinguisher is added.
    Vpn e;
    e.prefixLength = prefix.prefixLength;
    e.routeDistinguisherType = PackRoute(bind.GetRouteDistinguisher(), e.routeDistinguisherData);
    e.address = prefix.address;
    e.count = prefix.count;
    e.skip = prefix.skip;
    return e;
}

/// A call of a helper that runs code the helper does not own (a FEC-text
/// delegate, a send): that code may free the helper (its creator's
/// OnMarkDelete of the configuration the code deleted, say). The helper's
/// destructor marks its running calls, kept in a list through the calls'
/// own frames, so that each touches nothing of the helper afterwards.
class CRunningCall {
public:
    // Pushes itself as the innermost running call, so nested calls form a chain through m_outer
    // with the outer ones still listed.
    explicit CRunningCall(const CINetworkInterfaceInfoHelper& helper) : m_helper(&helper), m_outer(s_innermost)
    {
        s_innermost = this;
    }
    ~CRunningCall()
    {
        // Walks the links until it reaches this call, then splices it out; the removal does not
        // assume this call is the innermost.
        CRunningCall** link = &s_innermost;
        while (*link != this)
            link = &(*link)->m_outer;
        *link = m_outer;
    }
    CRunningCall(const CRunningCall&) = delete;
    CRunningCall& operator=(const CRunningCall&) = delete;

    bool HelperFreed() const { return m_helper == nullptr; }
    // Called by the helper's destructor. Every listed call for that helper, at any nesting depth,
    // loses its pointer, so its HelperFreed turns true.
    static void HelperGoes(const CINetworkInterfaceInfoHelper& helper)
    {
        for (CRunningCall* call = s_innermost; call; call = call->m_outer)
            if (call->m_helper == &helper)
                call->m_helper = nullptr;
    }

private:
    // Null once the helper is destroyed; it is only ever compared, never dereferenced.
    const CINetworkInterfaceInfoHelper* m_helper;
    CRunningCall* m_outer;
    // One list shared by all helpers and, since it is not thread_local, by all threads.
    static inline CRunningCall* s_innermost = nullptr;
};

/// True, with a line, when the call's helper was freed or its interface
/// went (deleted, or with its router) during the code it ran.
bool GoneAfter(const CRunningCall& call, framework::ObjectHandle mplsIf, const char* code)
{
    // The freed test comes first, so after a free only the handle is used, never the helper.
    if (!call.HelperFreed() && FindLiveObject<core::CMplsIf>(mplsIf))
        return false;
    const std::string what = call.HelperFreed() ? "The helper of mpls interface " + std::to_string(mplsIf) + " was freed"
                                                : "Mpls interface " + std::to_string(mplsIf) + " was deleted";
    Debug(what + " by " + code + "; it is described no further");
    return true;
}

// Picks the second summary heading: both IPv6 kinds fall in this group along with the VC, VPLS and
// VPN kinds, so each of them is headed VPN MPLS FEC.
bool IsVpnSummaryKind(LspType_t kind)
{
    switch (kind) {
    case LspType_t::IPV6_PREFIX:
    case LspType_t::IPV6_HOST:
    case LspType_t::VC:
    case LspType_t::VPLS:
    case LspType_t::VPN_IPV4:
    case LspType_t::VPN_IPV6:
        return true;
    default:
        return false;
    }
}

} // namespace

// Both objects are also kept as handles so later code can look them up again and learn whether
// they still exist; a null argument gives handle 0.
CINetworkInterfaceInfoHelper::CINetworkInterfaceInfoHelper(core::CMplsIf* mplsIf, CRouterConfig* routerConfig)
    : m_mplsIf(mplsIf), m_routerConfigHandle(routerConfig ? routerConfig->GetObjectHandle() : 0),
      m_mplsIfHandle(mplsIf ? mplsIf->GetObjectHandle() : 0)
{
}

CRouterConfig* CINetworkInterfaceInfoHelper::GetRouterConfig() const
{
    // Handle 0 comes from a null configuration at construction, so it is not looked up.
    return m_routerConfigHandle == 0 ? nullptr : FindObject<CRouterConfig>(m_routerConfigHandle);
}

CINetworkInterfaceInfoHelper::~CINetworkInterfaceInfoHelper()
{
    // Clears this helper from the running calls first, so any delegate or send still on the stack
    // sees it as freed once it returns.
    CRunningCall::HelperGoes(*this);
    // The interface is looked up by handle because it may already be gone. Its pointer is cleared
    // only if it still points to this helper, so a newer helper is left in place.
    auto* mplsIf = FindObject<core::CMplsIf>(m_mplsIfHandle);
    if (!mplsIf)
        return;
    if (mplsIf->GetINetworkInterfaceInfo() == this)
        mplsIf->SetINetworkInterfaceInfo(nullptr);
}

bool CINetworkInterfaceInfoHelper::RegisterGetInfoDelegate(const GetInfoDelegate* delegate)
{
    // A null delegate empties the slot, unlike the binder helper's Register; true is returned
    // either way.
    m_getInfoDelegate = delegate ? *delegate : GetInfoDelegate();
    return true;
}

bool CINetworkInterfaceInfoHelper::RegisterGetSummaryInfoDelegate(const GetSummaryInfoDelegate* delegate)
{
    m_getSummaryInfoDelegate = delegate ? *delegate : GetSummaryInfoDelegate();
    return true;
}

bool CINetworkInterfaceInfoHelper::UnregisterGetInfoDelegate()
{
    m_getInfoDelegate.Clear();
    return true;
}

bool CINetworkInterfaceInfoHelper::UnregisterGetSummaryInfoDelegate()
{
    m_getSummaryInfoDelegate.Clear();
    return true;
}

void CINetworkInterfaceInfoHelper::KeepBindInfo()
{
    // Keeps the held bind info but takes the current bind count from the interface.
    m_bindCount = m_mplsIf->GetMplsBindCount();
    m_useBindInfo = true;
}

template <class Element>
void CINetworkInterfaceInfoHelper::AdoptIfChanged(std::vector<Element> LspInfo_t::*elements, LspType_t kind,
                                                  const Element& built, std::uint32_t bindCount)
{
    // The held info is kept when it is of the same kind and either does not hold exactly one
    // element or its one element equals the one just built.
    if (m_bindInfo.lspType == kind) {
        const std::vector<Element>& held = m_bindInfo.*elements;
        if (held.size() != 1 || held.front() == built) {
            KeepBindInfo();
            return;
        }
    }
    // A new kind, or a changed single element, goes into the configured copy as a one-element
    // list. Clearing m_useBindInfo stops the fetched labels and the interface's resolve state from
    // being shown for it.
    LspInfo_t& configured = m_configuredInfo.Get();
    configured.lspType = kind;
    (configured.*elements).assign(1, built);
    m_bindCount = bindCount;
    m_useBindInfo = false;
}

void CINetworkInterfaceInfoHelper::SetCurrentConfiguredMplsInfo()
{
    // Only the first bind-info child is read. With none, the interface is either static-labelled
    // or left as it was.
    framework::CScriptable* child = m_mplsIf->GetObject(core::CMplsBindInfo::CLASS_ID);
    if (!child) {
        // A non-static resolver without any bind info keeps the earlier info and only refreshes
        // the count.
        if (m_mplsIf->GetLabelResolver() != STATIC_LABEL_RESOLVER_NAME) {
            KeepBindInfo();
            return;
        }
        // Example: a range with 12 interfaces per lower interface and a repeat count of 2 gives 12
        // / 3 = 4 labels; a list gives one label per entry.
        m_bindCount = m_mplsIf->GetIsRange()
                          ? m_mplsIf->GetIfCountPerLowerIf() / RepeatsPerLabel(*m_mplsIf)
                          : static_cast<std::uint32_t>(m_mplsIf->GetLabelList().Count());
        // The held info is reused only if it is already static; otherwise the configured copy is
        // switched to the static kind.
        if (m_bindInfo.lspType == LspType_t::STATIC) {
            m_useBindInfo = true;
        } else {
            m_configuredInfo.Get().lspType = LspType_t::STATIC;
            m_useBindInfo = false;
        }
        return;
    }

    if (child->IsTypeOf(CMplsIpv4PrefixBindInfo::CLASS_ID)) {
        auto* bind = static_cast<CMplsIpv4PrefixBindInfo*>(child);
        AdoptIfChanged(&LspInfo_t::lspInfoIpv4Prefix, LspType_t::IPV4_PREFIX, Ipv4Prefix(*bind),
                       bind->GetNetworkCount());
    } else if (child->IsTypeOf(CMplsIpv6PrefixBindInfo::CLASS_ID)) {
        auto* bind = static_cast<CMplsIpv6PrefixBindInfo*>(child);
        AdoptIfChanged(&LspInfo_t::lspInfoIpv6Prefix, LspType_t::IPV6_PREFIX, Ipv6Prefix(*bind),
                       bind->GetNetworkCount());
    } else if (child->IsTypeOf(CMplsRsvpTunnelBindInfo::CLASS_ID)) {
        auto* bind = static_cast<CMplsRsvpTunnelBindInfo*>(child);
        ngc_1_bll::LspInfoRsvp_t e;
        e.tunnelId = bind->GetTunnelId();
        // A single RSVP tunnel makes one element with index 1 and a bind count of 1.
        e.lspIndex = 1;
        AdoptIfChanged(&LspInfo_t::lspInfoRsvp, LspType_t::RSVP, e, 1);
    } else if (child->IsTypeOf(CMplsVcBindInfo::CLASS_ID)) {
        auto* bind = static_cast<CMplsVcBindInfo*>(child);
        ngc_1_bll::LspInfoVc_t e;
        e.vcId = bind->GetStartVcId();
        e.count = bind->GetVcIdCount();
        e.skip = bind->GetVcIdIncrement();
        AdoptIfChanged(&LspInfo_t::lspInfoVc, LspType_t::VC, e, e.count);
    } else if (child->IsTypeOf(CMplsVplsBindInfo::CLASS_ID)) {
        auto* bind = static_cast<CMplsVplsBindInfo*>(child);
        ngc_1_bll::LspInfoVpls_t e;
        e.farEndVeId = bind->GetFarEndVeId();
        e.nearEndVeId = bind->GetNearEndVeId();
        // Each VPLS bind is one element with steps of 1. For the route target only its bytes are
        // kept; the type PackRoute returns for it is dropped.
        e.count = 1;
        e.farEndVeIdSkip = 1;
        e.nearEndVeIdSkip = 1;
        e.routeDistinguisherType = PackRoute(bind->GetRouteDistinguisher(), e.routeDistinguisherData);
        PackRoute(bind->GetRouteTarget(), e.routeTargetData);
        AdoptIfChanged(&LspInfo_t::lspInfoVpls, LspType_t::VPLS, e, e.count);
    } else if (child->IsTypeOf(CMplsIpv4VpnBindInfo::CLASS_ID)) {
        auto* bind = static_cast<CMplsIpv4VpnBindInfo*>(child);
        AdoptIfChanged(&LspInfo_t::lspInfoVpnIpv4, LspType_t::VPN_IPV4,
                       VpnElement<ngc_1_bll::LspInfoVpnIpv4_t>(Ipv4Prefix(*bind), *bind), bind->GetNetworkCount());
    } else if (child->IsTypeOf(CMplsIpv6VpnBindInfo::CLASS_ID)) {
        auto* bind = static_cast<CMplsIpv6VpnBindInfo*>(child);
        AdoptIfChanged(&LspInfo_t::lspInfoVpnIpv6, LspType_t::VPN_IPV6,
                       VpnElement<ngc_1_bll::LspInfoVpnIpv6_t>(Ipv6Prefix(*bind), *bind), bind->GetNetworkCount());
    } else {
        // A bind-info kind not listed above is treated as unchanged.
        KeepBindInfo();
    }
}

CRouterConfig* CINetworkInterfaceInfoHelper::FindSessionConfig() const
{
    // A session that is not a router configuration counts as no session.
    framework::CScriptable* session = CMplsInterfaceMapHandler::Instance().FindSession(m_mplsIfHandle);
    return session && session->IsTypeOf(CRouterConfig::CLASS_ID) ? static_cast<CRouterConfig*>(session) : nullptr;
}

void CINetworkInterfaceInfoHelper::Reset()
{
    // Restarts at index 0 and refreshes the configuration. When the held bind info is static, its
    // labels come from the interface itself, so nothing is fetched.
    m_currentIndex = 0;
    SetCurrentConfiguredMplsInfo();
    if (m_bindInfo.lspType == LspType_t::STATIC)
        return;
    CRouterConfig* config = FindSessionConfig();
    if (!config) {
        m_appliesToIl = false;
        Debug("mpls interface " + std::to_string(m_mplsIfHandle) + " not apply to IL for binding.");
        return;
    }
    m_appliesToIl = true;
    const framework::CScriptable* rtr = config->GetParent();
    // Both checks throw CZelLogicError, so Reset fails outright when a session's router or its
    // affiliated port is missing.
    Check(rtr && rtr->IsTypeOf(core::CRouter::CLASS_ID), "Parent router not found", "rtr->IsTypeOf(CORE_Router)", __LINE__);
    const auto* port = static_cast<const core::CPort*>(
        rtr->GetObject(core::CPort::CLASS_ID, framework::RelationType(core::REL_AFFILIATED_PORT)));
    Check(port != nullptr, "Affiliated port not found", "port", __LINE__);
    FetchLabels(*port);
}

void CINetworkInterfaceInfoHelper::FetchLabels(const core::CPort& port)
{
    // Whatever goes wrong below, no label of an earlier reply is shown for this pass.
    m_labels.clear();
    molbus::Message request;
    molbus::Message reply;
    ngc_1_bll::EncodeGetInterfaceLabels(request, std::vector<unsigned>{m_mplsIfHandle}, true);
    // The handle is copied before the send because the send may free the helper, after which no
    // member can be read.
    const framework::ObjectHandle handle = m_mplsIfHandle;
    const CRunningCall call(*this);
    const int16_t result = core::CRpcManager::Instance().SendSyncMessage(port, request, reply, 0);
    if (call.HelperFreed()) {
        Debug("The helper of mpls interface " + std::to_string(handle) + " was freed during its label request");
        return;
    }
    // A failed send or a message that is not a reply leaves m_labels empty for this pass.
    if (result < 0 || reply.get_msg_type() != molbus::Message::REPLY) {
        Debug("Fail to retreive the labels in CINetworkInterfaceInfoHelper.Reset()");
        return;
    }
    ngc_1_bll::LabelInfo_t entry;
    // Only an entry for this interface is taken. A wrong type or count returns quietly, while a
    // wrong id is logged with the id that came back.
    switch (ReadInterfaceLabelReply(reply, m_mplsIfHandle, entry)) {
    case EnumLabelReply::OK:
        break;
    case EnumLabelReply::WRONG_ID:
        Debug("Ignoring the labels of interface " + std::to_string(entry.interfaceId) +
              " in the reply for mpls interface " + std::to_string(m_mplsIfHandle));
        return;
    default:
        return;
    }
    const std::string n = std::to_string(entry.labels.size());
    Debug("--Interface-- " + std::to_string(entry.interfaceId));
    Debug("    " + n + " labels");
    Debug("Retrieving " + n + " mpls labels for upload");
    // The labels are moved in, so entry is not read again after this.
    m_labels = std::move(entry.labels);
    Debug("Retrieving mpls labels for upload: done");
}

void CINetworkInterfaceInfoHelper::Next()
{
    // A bind count of 0 leaves the index where it is, which also keeps the modulo below from
    // dividing by zero.
    if (m_bindCount == 0) {
        Debug("Invalid mpls interface bind count" + std::to_string(m_bindCount) +
              " in CINetworkInterfaceInfoHelper.next()");
        return;
    }
    ++m_currentIndex;
    // A recycle count no larger than the bind count overwrites m_bindCount, so the cap holds for
    // later steps until the count is refreshed.
    const std::uint32_t recycle = m_mplsIf->GetIfRecycleCount();
    if (recycle != 0 && recycle <= m_bindCount)
        m_bindCount = recycle;
    // 64-bit, so repeats times bind count cannot overflow. Example: with repeats 3 and bind count
    // 4, the index runs 0 to 11; at 12, 12 / 3 = 4 is not below 4, so it wraps to 12 % 12 = 0.
    const std::uint64_t repeats = RepeatsPerLabel(*m_mplsIf);
    if (m_currentIndex / repeats >= m_bindCount)
        m_currentIndex = static_cast<std::uint32_t>(m_currentIndex % (repeats * m_bindCount));
}

void CINetworkInterfaceInfoHelper::GetInfoCategory(std::vector<std::string>& categories)
{
    // Two columns, matching the two values that GetInfo appends on each of its paths.
    categories.emplace_back("MPLS Label");
    categories.emplace_back("MPLS FEC");
}

std::string CINetworkInterfaceInfoHelper::LabelText(std::uint32_t labelIndex)
{
    // Static labels are computed from the interface. Other labels come from the fetched reply only
    // when the held bind info is current and the interface applies to IL.
    if (ChosenInfo().lspType == LspType_t::STATIC) {
        if (m_mplsIf->GetIsRange()) {
            // Unsigned: a negative step wraps, as the 20-bit label does.
            const std::uint32_t step = static_cast<std::uint32_t>(m_mplsIf->GetLabelStep());
            // Example: label 100, step 2 and index 3 give 106. The mask keeps the result within 20
            // bits, so label 0xFFFFF with step 1 at index 1 wraps to 0.
            return std::to_string((m_mplsIf->GetLabel() + step * labelIndex) & LABEL_MASK);
        }
        const auto& list = m_mplsIf->GetLabelList();
        // A list shorter than the index gives NA rather than reading past its end.
        return list.Count() > labelIndex ? std::to_string(list.GetAt(labelIndex)) : NA;
    }
    if (m_useBindInfo && m_appliesToIl)
        return m_labels.size() > labelIndex ? FormatLabelWord(m_labels[labelIndex]) : NA;
    return NA;
}

bool CINetworkInterfaceInfoHelper::GetInfo(std::vector<std::string>& info)
{
    // With a repeat count above 0, several row indexes share one label, so the delegate and
    // LabelText receive the label index, not the row index.
    const std::uint32_t labelIndex = m_currentIndex / RepeatsPerLabel(*m_mplsIf);
    if (!m_getInfoDelegate) {
        Debug("GetInfoDelegate is not found in CINetworkInterfaceInfoHelper.Reset()");
        info.emplace_back(NA);
        info.emplace_back(NA);
        return false;
    }
    std::string fec;
    // The delegate and the handle are copied before the call, since the call may free the helper
    // and m_getInfoDelegate with it.
    const GetInfoDelegate getInfo = m_getInfoDelegate;
    const framework::ObjectHandle handle = m_mplsIfHandle;
    const CRunningCall call(*this);
    const bool described = getInfo(fec, labelIndex, ChosenInfo(), m_mplsIf);
    // When the delegate fails or the helper or interface is gone, the label column is NA. Any FEC
    // text the delegate wrote is still shown, and LabelText is skipped because it reads members.
    if (!described || GoneAfter(call, handle, "its FEC text")) {
        info.emplace_back(NA);
        info.push_back(fec);
        return false;
    }
    const std::string label = LabelText(labelIndex);
    info.push_back(label);
    info.push_back(fec);
    // True only when a label was found, not merely when the FEC was described.
    return label != NA;
}

void CINetworkInterfaceInfoHelper::GetSummaryInfoCategory(std::vector<std::string>& categories,
                                                          const core::CNetworkEndpoint* /*source*/,
                                                          const core::CNetworkEndpoint* /*destination*/)
{
    categories.emplace_back("MPLS Status");
    // The heading follows the kind of the held bind info, as it stands before any refresh.
    categories.emplace_back(IsVpnSummaryKind(m_bindInfo.lspType) ? "VPN MPLS FEC" : "MPLS FEC");
}

void CINetworkInterfaceInfoHelper::GetSummaryInfo(std::vector<std::string>& info,
                                                  const core::CNetworkEndpoint* /*source*/,
                                                  const core::CNetworkEndpoint* destination)
{
    if (!m_getSummaryInfoDelegate) {
        Debug("GetSummaryInfoDelegate is not found in CINetworkInterfaceInfoHelper.GetSummaryInfo()");
        info.emplace_back(NA);
        info.emplace_back(NA);
        return;
    }
    // The kind is read before SetCurrentConfiguredMplsInfo runs, so the tests below on bindKind
    // use the held info as it was.
    const LspType_t bindKind = m_bindInfo.lspType;
    // Unlike Reset, a static binding counts as applying to IL even without a session.
    if (!FindSessionConfig() && bindKind != LspType_t::STATIC) {
        m_appliesToIl = false;
        Debug("mpls interface " + std::to_string(m_mplsIfHandle) + " not apply to IL for binding.");
    } else {
        m_appliesToIl = true;
    }
    SetCurrentConfiguredMplsInfo();

    std::string fec;
    std::string resolvedBy;
    const GetSummaryInfoDelegate getSummary = m_getSummaryInfoDelegate;
    const framework::ObjectHandle handle = m_mplsIfHandle;
    const framework::ObjectHandle destinationHandle = destination ? destination->GetObjectHandle() : 0;
    const CRunningCall call(*this);
    getSummary(fec, resolvedBy, ChosenInfo(), m_mplsIf);
    // From here, members are read only when gone is false; a freed helper or deleted interface
    // gets the Unresolved/Unbounded status.
    const bool gone = GoneAfter(call, handle, "its FEC summary");
    if (!resolvedBy.empty())
        fec += ", Resolved By = " + resolvedBy;
    const bool plainKind = bindKind == LspType_t::IPV4_PREFIX || bindKind == LspType_t::IPV4_HOST ||
                           bindKind == LspType_t::RSVP || bindKind == LspType_t::STATIC;
    // The destination is looked up again by handle, since the summary delegate may have deleted
    // it.
    destination = destinationHandle ? FindLiveObject<core::CNetworkEndpoint>(destinationHandle) : nullptr;
    // Only the non-plain kinds get the destination's VPN site name appended.
    if (!plainKind && destination) {
        if (const core::CVpnSiteInfo* site = CMplsTrafficBindingUtility::Instance().GetVpnInfo(destination))
            fec += ", Destination VpnSiteInfo = " + site->GetName();
    }

    std::string status;
    // Example: a held, non-static binding that applies to IL, with resolve state 0 and bound,
    // gives Resolved/Bounded; any non-zero resolve state gives Unresolved.
    if (gone)
        status = "Unresolved/Unbounded";
    else if (ChosenInfo().lspType == LspType_t::STATIC)
        status = "Resolved/Bounded";
    else if (m_useBindInfo && m_appliesToIl)
        status = std::string(m_mplsIf->GetLabelResolveState() != 0 ? "Unresolved" : "Resolved") +
                 (m_mplsIf->GetInterfaceBound() ? "/Bounded" : "/Unbounded");
    else
        status = "Unresolved/Unbounded";
    info.push_back(status);
    info.push_back(fec);
}

} // namespace zel::kelvane
