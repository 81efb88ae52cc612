/*
 * Singleton of helpers for binding MPLS traffic. It finds the VPN site, router, router
 * configuration or port that owns a network endpoint, maps bind info classes to LSP types, finds
 * an MPLS interface with no bind info, and builds the stacks a bind returns. Interface endpoints
 * are resolved through their parent, and network blocks by walking a bounded number of ancestors.
 * A bind first takes an insertion index from GetBindInsertionIndex. UpdateSrcStackFrom then finds
 * the owner's top interface by relation, and UpdateSrcStack appends that interface's stacked-on
 * chain to the interface stack or to a truncated copy of the source stack.
 */
#include "mpls/MplsTrafficBindingUtility.h"

#include <algorithm>

#include "core/Host.h"
#include "core/Ipv4If.h"
#include "core/Ipv6If.h"
#include "core/MplsBindInfo.h"
#include "core/MplsIf.h"
#include "core/NetworkBlock.h"
#include "core/NetworkInterface.h"
#include "core/Port.h"
#include "core/Router.h"
#include "core/VpnSiteInfo.h"
#include "frame/FileLogger.h"
#include "frame/ResourceIds.h"
#include "framework/Exceptions.h"
#include "model/L2VpnSiteInfo.h"
#include "model/RouterConfig.h"
#include "model/VpnSiteInfoRfc2547.h"
#include "mpls/MplsIpv4PrefixBindInfo.h"
#include "mpls/MplsIpv4VpnBindInfo.h"
#include "mpls/MplsIpv6PrefixBindInfo.h"
#include "mpls/MplsIpv6VpnBindInfo.h"
#include "mpls/MplsRsvpTunnelBindInfo.h"
#include "mpls/MplsVcBindInfo.h"
#include "mpls/MplsVplsBindInfo.h"
#include "mpls/TraceLine.h"
#include "mpls/VpnRouteText.h"

namespace zel::kelvane {

namespace {

CFileLogger s_log("vorsand.kelvane.mpls");

constexpr const char* CLASS_NAME = "MplsTrafficBindingUtility";
/// Ancestors examined above a network block's parent when walking up to an owner.
constexpr int MAX_WALK_STEPS = 10;

using framework::CScriptable;
using framework::RelationType;

/// The line is built only when it is logged.
void Trace(bool start, const char* operation)
{
    KELVANE_LOG(s_log, framework::LOG_DEBUG, TraceLine(start, CLASS_NAME, operation));
}

void Debug(const char* text)
{
    KELVANE_LOG(s_log, framework::LOG_DEBUG, text);
}

[[noreturn]] void RaiseRunTimeError(const std::string& text)
{
    KELVANE_LOG(s_log, framework::LOG_ERROR, text);
    // Logged at error level before the throw, so the text is recorded even if a caller swallows
    // the exception.
    throw framework::CZelRunTimeError(text, true);
}

/// From the block's parent up, the first object of the class among the
/// parent and up to ten further ancestors; null when none is.
CScriptable* WalkUpTo(const CScriptable& block, framework::ClassId wanted)
{
    CScriptable* object = block.GetParent();
    // Trace: step 0 examines the parent. At step 10 the tenth ancestor above the parent has been
    // examined, and a miss there returns null. A missing parent also ends the loop with null.
    for (int step = 0; object && !object->IsTypeOf(wanted); ++step) {
        if (step == MAX_WALK_STEPS)
            return nullptr;
        object = object->GetParent();
    }
    return object;
}

core::CVpnSiteInfo* VpnSiteOf(const CScriptable& object)
{
    return static_cast<core::CVpnSiteInfo*>(
        object.GetObject(core::CVpnSiteInfo::CLASS_ID, RelationType(core::REL_VPN_SITE_INFO)));
}

core::CPort* AffiliatedPortOf(const CScriptable& routerOrHost)
{
    return static_cast<core::CPort*>(
        routerOrHost.GetObject(core::CPort::CLASS_ID, RelationType(core::REL_AFFILIATED_PORT)));
}

bool IsIpv4Layer(const CScriptable& endpoint)
{
    return endpoint.IsTypeOf(core::CIpv4NetworkBlock::CLASS_ID) || endpoint.IsTypeOf(core::CIpv4If::CLASS_ID);
}

bool IsIpv6Layer(const CScriptable& endpoint)
{
    return endpoint.IsTypeOf(core::CIpv6NetworkBlock::CLASS_ID) || endpoint.IsTypeOf(core::CIpv6If::CLASS_ID);
}

/// Appends the interfaces below `top` by the stacked-on relation, nearest
/// first; the walk ends at an interface met before, so a cycle ends it.
/// Stacks are a few interfaces deep: the ones met are searched among those
/// appended.
template <class Stack>
void AppendStackedOnChain(const core::CNetworkInterface& top, Stack& stack)
{
    const auto first = static_cast<std::ptrdiff_t>(stack.size());
    for (core::CNetworkInterface* lower = top.GetStackedOnInterface(); lower; lower = lower->GetStackedOnInterface()) {
        // Only entries this call appended are searched, from first onward, so entries already in
        // the stack do not stop the walk. For the chain A→B→C→B, the walk appends B and C, then
        // meets B again and stops.
        if (lower == &top || std::find(stack.begin() + first, stack.end(), lower) != stack.end()) {
            KELVANE_LOG(s_log, framework::LOG_DEBUG,
                        "Stacked-on interfaces below " << top.GetName() << " form a cycle at " << lower->GetName());
            break;
        }
        stack.push_back(lower);
    }
}

} // namespace

CMplsTrafficBindingUtility& CMplsTrafficBindingUtility::Instance()
{
    static CMplsTrafficBindingUtility instance;
    return instance;
}

core::CVpnSiteInfo* CMplsTrafficBindingUtility::GetVpnInfo(const core::CNetworkEndpoint* endpoint)
{
    Trace(true, "GetVpnInfo");
    if (!endpoint)
        return nullptr;
    // A VPN site related to the endpoint itself takes precedence over the one of its parent or
    // router.
    if (core::CVpnSiteInfo* own = VpnSiteOf(*endpoint))
        return own;
    if (endpoint->IsTypeOf(core::CNetworkInterface::CLASS_ID)) {
        const CScriptable* parent = endpoint->GetParent();
        return parent ? VpnSiteOf(*parent) : nullptr;
    }
    if (endpoint->IsTypeOf(core::CNetworkBlock::CLASS_ID)) {
        // A network block inherits the VPN site of the nearest router above it within the walk
        // limit.
        if (const CScriptable* router = WalkUpTo(*endpoint, core::CRouter::CLASS_ID))
            return VpnSiteOf(*router);
        Trace(false, "GetVpnInfo");
        return nullptr;
    }
    Debug("Unable to Get VPN from Network Endpoint which are not NetworkInterface or NetworkBlock");
    Trace(false, "GetVpnInfo");
    return nullptr;
}

core::CRouter* CMplsTrafficBindingUtility::GetEndpointRouter(core::CNetworkEndpoint* endpoint)
{
    Trace(true, "GetEndpointRouter");
    if (endpoint && endpoint->IsTypeOf(core::CNetworkInterface::CLASS_ID)) {
        CScriptable* parent = endpoint->GetParent();
        if (!parent)
            Debug("Interface Endpoint does not have parent");
        else if (parent->IsTypeOf(core::CHost::CLASS_ID))
            Debug("Endpoint is a host.");
        else if (parent->IsTypeOf(core::CRouter::CLASS_ID))
            return static_cast<core::CRouter*>(parent);
        else
            Debug("Unexpected parent for the Network interface endpoint");
    } else if (endpoint && endpoint->IsTypeOf(core::CNetworkBlock::CLASS_ID)) {
        if (CScriptable* router = WalkUpTo(*endpoint, core::CRouter::CLASS_ID))
            return static_cast<core::CRouter*>(router);
    } else {
        Debug("Unexpected endpoint type is selected.");
    }
    Trace(false, "GetEndpointRouter");
    return nullptr;
}

CRouterConfig* CMplsTrafficBindingUtility::GetEndpointRouterConfig(core::CNetworkEndpoint* endpoint)
{
    Trace(true, "GetEndpointRouterConfig");
    // Interface endpoints always yield null here. Only network blocks are walked up to a router
    // configuration.
    if (endpoint && endpoint->IsTypeOf(core::CNetworkInterface::CLASS_ID)) {
        Debug("Endpoint is type of interface");
    } else if (endpoint && endpoint->IsTypeOf(core::CNetworkBlock::CLASS_ID)) {
        if (CScriptable* config = WalkUpTo(*endpoint, CRouterConfig::CLASS_ID))
            return static_cast<CRouterConfig*>(config);
    } else {
        Debug("Unexpected endpoint type is selected.");
    }
    Trace(false, "GetEndpointRouterConfig");
    return nullptr;
}

core::CPort* CMplsTrafficBindingUtility::GetEndpointPort(core::CNetworkEndpoint* endpoint)
{
    Trace(true, "GetEndpointPort");
    if (endpoint && endpoint->IsTypeOf(core::CNetworkInterface::CLASS_ID)) {
        const CScriptable* parent = endpoint->GetParent();
        if (!parent)
            Debug("Interface Endpoint does not have parent");
        else if (parent->IsTypeOf(core::CHost::CLASS_ID) || parent->IsTypeOf(core::CRouter::CLASS_ID))
            return AffiliatedPortOf(*parent);
        else
            Debug("Unexpected parent for the Network interface endpoint");
    } else if (endpoint && endpoint->IsTypeOf(core::CNetworkBlock::CLASS_ID)) {
        if (const CScriptable* router = WalkUpTo(*endpoint, core::CRouter::CLASS_ID))
            return AffiliatedPortOf(*router);
    } else {
        Debug("Unexpected endpoint type is selected.");
    }
    Trace(false, "GetEndpointPort");
    return nullptr;
}

ngc_1_bll::LspType_t CMplsTrafficBindingUtility::GetLspTypeFromBindInfo(core::CMplsBindInfo* bindInfo)
{
    using ngc_1_bll::LspType_t;
    Trace(true, "GetLspTypeFromBindInfo");
    struct Kind {
        framework::ClassId classId;
        LspType_t type;
    };
    const Kind kinds[] = {
        {CMplsIpv4PrefixBindInfo::CLASS_ID, LspType_t::IPV4_PREFIX},
        {CMplsIpv6PrefixBindInfo::CLASS_ID, LspType_t::IPV6_PREFIX},
        {CMplsVcBindInfo::CLASS_ID, LspType_t::VC},
        {CMplsRsvpTunnelBindInfo::CLASS_ID, LspType_t::RSVP},
        {CMplsVplsBindInfo::CLASS_ID, LspType_t::VPLS},
        {CMplsIpv4VpnBindInfo::CLASS_ID, LspType_t::VPN_IPV4},
        {CMplsIpv6VpnBindInfo::CLASS_ID, LspType_t::VPN_IPV6},
    };
    // The first class in table order that matches wins. A null bindInfo matches none and reaches
    // the assertion, after which STATIC is returned.
    for (const Kind& kind : kinds)
        if (bindInfo && bindInfo->IsTypeOf(kind.classId))
            return kind.type;
    ZEL_ASSERT(false, "Unknown Mpls Bind Info Type");
    return LspType_t::STATIC;
}

CScriptable* CMplsTrafficBindingUtility::GetDummyEncap(CScriptable* s)
{
    ZEL_ASSERT(s, "Internal Error: invalid scriptable is passed in CMplsTrafficBindingUtility::GetEncapsulator");
    framework::ScriptableVec interfaces;
    // Collects the MPLS interfaces that this object resolves. The first one with no bind info
    // child is returned, or null when all have one.
    s->GetObjects(interfaces, core::CMplsIf::CLASS_ID, RelationType(REL_RESOLVES_INTERFACE));
    for (CScriptable* mplsIf : interfaces)
        if (!mplsIf->GetObject(core::CMplsBindInfo::CLASS_ID))
            return mplsIf;
    return nullptr;
}

void CMplsTrafficBindingUtility::ParseVPNRoute(std::vector<RoutePart>& parts, const std::string& text) const
{
    ParseVpnRouteText(parts, text);
}

std::uint16_t CMplsTrafficBindingUtility::WriteVpnInfo(std::uint8_t* buffer, std::vector<RoutePart>& parts)
{
    return PackVpnRouteParts(buffer, parts);
}

std::uint8_t CMplsTrafficBindingUtility::GetBindInsertionIndex(const EndpointVec& sourceEndpoints,
                                                              const EndpointVec& /*destinationEndpoints*/,
                                                              const core::CVpnSiteInfo* vpnSiteInfo)
{
    constexpr const char* op = "GetBindInsertionIndex";
    Trace(true, op);
    // An L2 VPN site never gets an insertion index.
    if (vpnSiteInfo && vpnSiteInfo->IsTypeOf(CL2VpnSiteInfo::CLASS_ID))
        return NO_BIND_INSERTION_INDEX;
    const bool rfc2547 = vpnSiteInfo && vpnSiteInfo->IsTypeOf(CVpnSiteInfoRfc2547::CLASS_ID);
    for (std::size_t i = 0; i < sourceEndpoints.size(); ++i) {
        const core::CNetworkEndpoint* endpoint = sourceEndpoints[i];
        if (!endpoint)
            continue;
        // With no VPN site, an IPv4 or IPv6 layer suits. An RFC 2547 site needs IPv4, and any
        // other VPN site needs IPv6. Null entries are skipped.
        const bool suits = !vpnSiteInfo ? IsIpv4Layer(*endpoint) || IsIpv6Layer(*endpoint)
                           : rfc2547    ? IsIpv4Layer(*endpoint)
                                        : IsIpv6Layer(*endpoint);
        if (!suits)
            continue;
        // The index is one past the matching endpoint. For example, a match at i = 1 returns 2. An
        // index equal to or past NO_BIND_INSERTION_INDEX could not be told apart from "none", so
        // it raises an error instead.
        if (i + 1 >= NO_BIND_INSERTION_INDEX)
            RaiseRunTimeError("Bind insertion position " + std::to_string(i + 1) +
                              " is past 254 in GetBindInsertionIndex.");
        return static_cast<std::uint8_t>(i + 1);
    }
    Trace(false, op);
    return NO_BIND_INSERTION_INDEX;
}

void CMplsTrafficBindingUtility::UpdateSrcStack(const EndpointVec& sourceStack, core::CNetworkInterface* topInterface,
                                                InterfaceVec& interfaceStack, std::uint8_t& insertionIndex,
                                                EndpointVec& endpointStack, bool rebuild)
{
    constexpr const char* op = "UpdateSrcStack";
    Trace(true, op);
    if (!topInterface)
        RaiseRunTimeError("Invalid Top Most Interface pass in UpdateSrcStack.");
    // Without rebuild, only the null check applies, and no stack is changed.
    if (rebuild) {
        const std::size_t index = insertionIndex;
        // With no usable index, the chain is appended to the interface stack. Otherwise the
        // endpoint stack is replaced by the first index source endpoints plus the chain. For
        // example, index 2 with 4 source endpoints keeps the first 2. insertionIndex is read here
        // but never written.
        if (index == NO_BIND_INSERTION_INDEX || sourceStack.size() <= index) {
            AppendStackedOnChain(*topInterface, interfaceStack);
        } else {
            endpointStack.assign(sourceStack.begin(), sourceStack.begin() + static_cast<std::ptrdiff_t>(index));
            AppendStackedOnChain(*topInterface, endpointStack);
        }
    }
    Trace(false, op);
}

void CMplsTrafficBindingUtility::UpdateSrcStackByRtrCfg(const EndpointVec& sourceStack, CRouterConfig& routerConfig,
                                                        InterfaceVec& interfaceStack, std::uint8_t& insertionIndex,
                                                        EndpointVec& endpointStack, bool rebuild)
{
    // A router configuration's top interface is the one it uses.
    UpdateSrcStackFrom("UpdateSrcStackByRtrCfg", routerConfig, core::REL_USES_IF, "UsesIf", sourceStack, interfaceStack,
                       insertionIndex, endpointStack, rebuild);
}

void CMplsTrafficBindingUtility::UpdateSrcStackByRtr(const EndpointVec& sourceStack, core::CRouter& router,
                                                     InterfaceVec& interfaceStack, std::uint8_t& insertionIndex,
                                                     EndpointVec& endpointStack, bool rebuild)
{
    // A router's top interface is its primary one.
    UpdateSrcStackFrom("UpdateSrcStackByRtr", router, core::REL_PRIMARY_IF, "PrimaryIf", sourceStack, interfaceStack,
                       insertionIndex, endpointStack, rebuild);
}

void CMplsTrafficBindingUtility::UpdateSrcStackFrom(const char* operation, CScriptable& owner, std::uint32_t relation,
                                                    const char* relationName, const EndpointVec& sourceStack,
                                                    InterfaceVec& interfaceStack, std::uint8_t& insertionIndex,
                                                    EndpointVec& endpointStack, bool rebuild)
{
    Trace(true, operation);
    auto* top = static_cast<core::CNetworkInterface*>(
        owner.GetObject(core::CNetworkInterface::CLASS_ID, RelationType(relation)));
    // The error names the missing relation and the owner's handle.
    if (!top)
        RaiseRunTimeError(std::string("Failed to find ") + relationName + " for hnd(" +
                          std::to_string(owner.GetObjectHandle()) + ")");
    UpdateSrcStack(sourceStack, top, interfaceStack, insertionIndex, endpointStack, rebuild);
    Trace(false, operation);
}

} // namespace zel::kelvane
