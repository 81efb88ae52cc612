/*
 * Picks MPLS encapsulation endpoints for each endpoint pair, as the path finder registered under
 * "default". Picker plug-ins and end-of-picker delegates are registered by id into maps held in a
 * State object. MplsEncapPicker walks the pairs; State::Pick sends pairs with VPN sites at both
 * ends to GetVpnEncapsulator, which needs two encapsulations, and others to the tunnel picker,
 * then the LDP picker. After the walk every end-of-picker delegate runs. Since any plug-in call or
 * yield may delete objects, ends and picked encapsulations are kept by handle and checked with
 * Gone before they are used or handed back.
 */
#include "mpls/MplsDefaultEncapPicker.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/NetworkEndpoint.h"
#include "core/Port.h"
#include "core/VpnSiteInfo.h"
#include "frame/FileLogger.h"
#include "frame/LiveObject.h"
#include "framework/Exceptions.h"
#include "framework/Scriptable.h"
#include "framework/TaskManager.h"
#include "model/RouterConfig.h"
#include "model/VpnSiteInfo6Pe.h"
#include "model/VpnSiteInfoRfc2547.h"
#include "model/VpnSiteInfoVplsBgp.h"
#include "model/VpnSiteInfoVplsLdp.h"
#include "mpls/MplsTrafficBindingUtility.h"
#include "mpls/TraceLine.h"

namespace zel::kelvane {

namespace {

CFileLogger s_log("vorsand.kelvane.mpls");

constexpr const char* CLASS_NAME = "MplsDefaultEncapPicker";
// With i counted from 0, the walk yields before pairs 999, 1999 and so on.
constexpr std::size_t PAIRS_PER_YIELD = 1000;

// Adds the delegate under id. A duplicate id keeps the existing entry, logs an error and throws
// CZelInvalidArgument.
template <class Map>
void RegisterOnce(Map& map, CMplsDefaultEncapPicker::EnumPickerPlugInId id, const typename Map::mapped_type& delegate,
                  const char* what)
{
    if (!map.emplace(id, delegate).second) {
        const std::string text = std::string("Fail to register ") + what + " for: " + std::to_string(id);
        KELVANE_LOG(s_log, framework::LOG_ERROR, text);
        throw framework::CZelInvalidArgument(text);
    }
    KELVANE_LOG(s_log, framework::LOG_DEBUG, "Registered " << what << " for: " << id);
}

// Null maps to handle 0, which Gone treats as nothing to check.
framework::ObjectHandle HandleOf(const framework::CScriptable* object)
{
    return object ? object->GetObjectHandle() : 0;
}

/// Whether the object of a handle taken while it lived is gone or marked
/// deleted since; handle 0 stands for none. Handles are never given twice,
/// so a live object under the handle is that object.
bool Gone(framework::ObjectHandle handle)
{
    return handle != 0 && !FindLiveObject<framework::CScriptable>(handle);
}

/// True, with the line, when an object handed to the call went during it:
/// `handedOn` holds their handles, taken before the call.
bool GoneDuringTheCall(std::span<const framework::ObjectHandle> handedOn, const char* call)
{
    if (std::none_of(handedOn.begin(), handedOn.end(), [](framework::ObjectHandle h) { return Gone(h); }))
        return false;
    KELVANE_LOG(s_log, framework::LOG_DEBUG,
                "An object handed to " << call << " is gone; the pair gets no encapsulation");
    return true;
}

/// The handles of a list's (at most two) encapsulations, 0 for none.
using HandlePair = std::pair<framework::ObjectHandle, framework::ObjectHandle>;

// Example: a list of one endpoint gives {its handle, 0}, and an empty list gives {0, 0}, so
// neither trips Gone later. A third entry, if any, is not tracked.
HandlePair EncapsulationHandles(const CMplsDefaultEncapPicker::EndpointVec& encapsulations)
{
    return {HandleOf(encapsulations.empty() ? nullptr : encapsulations[0]),
            HandleOf(encapsulations.size() < 2 ? nullptr : encapsulations[1])};
}

} // namespace

// Held through a unique_ptr; copying the picker deep-copies all three members.
struct CMplsDefaultEncapPicker::State {
    /// A copy of the id's picker, empty when none: a call through it
    /// survives the picker's unregistration.
    EncapPickerDelegate FindPicker(EnumPickerPlugInId id) const
    {
        const auto it = m_encapPickers.find(id);
        return it == m_encapPickers.end() ? EncapPickerDelegate() : it->second;
    }
    /// Appends the pair's encapsulations to the empty list, by the VPN sites of its ends.
    void Pick(CMplsDefaultEncapPicker& picker, EndpointPair& pair, EndpointVec& encapsulations) const;
    /// The tunnel picker with the ends' advertising routers, then the LDP picker.
    void PickWithoutVpn(EndpointPair& pair, EndpointVec& encapsulations) const;

    // Keyed by plug-in id; std::map makes the end-of-picker delegates run in id order.
    std::map<EnumPickerPlugInId, EncapPickerDelegate> m_encapPickers;
    std::map<EnumPickerPlugInId, EndOfEncapPickerDelegate> m_endOfEncapPickers;
    // Bound to MplsEncapPicker in the constructor and registered with PathFinderManager under
    // "default".
    core::PathFinderManager::PathFinderDelegate m_pathFinder;
};

CMplsDefaultEncapPicker& CMplsDefaultEncapPicker::Instance()
{
    static CMplsDefaultEncapPicker instance;
    return instance;
}

CMplsDefaultEncapPicker::CMplsDefaultEncapPicker() : m_state(std::make_unique<State>())
{
    // The delegate is bound before registration, so the manager is handed a callable delegate.
    m_state->m_pathFinder.Bind(this, &CMplsDefaultEncapPicker::MplsEncapPicker);
    core::PathFinderManager::Instance().RegisterPathFinder("default", m_state->m_pathFinder);
}

CMplsDefaultEncapPicker::~CMplsDefaultEncapPicker() = default;

// Copies take the State, registered pickers included, but only the constructor registers a path
// finder with the manager.
CMplsDefaultEncapPicker::CMplsDefaultEncapPicker(const CMplsDefaultEncapPicker& other)
    : m_state(std::make_unique<State>(*other.m_state))
{
}

CMplsDefaultEncapPicker& CMplsDefaultEncapPicker::operator=(const CMplsDefaultEncapPicker& other)
{
    *m_state = *other.m_state;
    return *this;
}

void CMplsDefaultEncapPicker::RegisterEncapPicker(EnumPickerPlugInId id, const EncapPickerDelegate& picker)
{
    RegisterOnce(m_state->m_encapPickers, id, picker, "Encapsulator picker");
}

void CMplsDefaultEncapPicker::RegisterEndOfEncapPicker(EnumPickerPlugInId id,
                                                       const EndOfEncapPickerDelegate& endOfPicker)
{
    RegisterOnce(m_state->m_endOfEncapPickers, id, endOfPicker, "End Of Encapsulator picker");
}

// Erasing an id that is not registered does nothing.
void CMplsDefaultEncapPicker::UnregisterEncapPicker(EnumPickerPlugInId id)
{
    m_state->m_encapPickers.erase(id);
}

void CMplsDefaultEncapPicker::UnregisterEndOfEncapPicker(EnumPickerPlugInId id)
{
    m_state->m_endOfEncapPickers.erase(id);
}

void CMplsDefaultEncapPicker::MplsEncapPicker(EndpointPairVec& pairs, EndpointVecVec& encapsulations)
{
    // Every yield and every call out (a picker, a router configuration, an
    // end-of-picker delegate) may free endpoints: the pairs' ends are kept by
    // handle from the start and checked when their pair's turn comes, and
    // the encapsulations by handle from when they are picked, checked once
    // after the last call, before the lists are handed back.
    std::vector<HandlePair> ends;
    ends.reserve(pairs.size());
    for (const EndpointPair& pair : pairs)
        ends.emplace_back(HandleOf(pair.first), HandleOf(pair.second));
    std::vector<HandlePair> picked;
    picked.reserve(pairs.size());

    EndpointVec list;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        if ((i + 1) % PAIRS_PER_YIELD == 0)
            framework::CTaskManager::Instance().CtmYield(0, nullptr, false);
        list.clear();
        // A pair whose end is gone still gets an empty list, so this call appends exactly one list
        // per pair and the lists stay aligned with pairs.
        if (Gone(ends[i].first) || Gone(ends[i].second)) {
            KELVANE_LOG(s_log, framework::LOG_DEBUG,
                        "An endpoint of pair " << i << " is gone; the pair gets no encapsulation");
        } else {
            // A copy, since the pickers take the pair by non-const reference; whatever they change
            // stays out of pairs.
            EndpointPair pair = pairs[i];
            m_state->Pick(*this, pair, list);
        }
        picked.push_back(EncapsulationHandles(list));
        // Appended, not assigned: lists already in encapsulations are kept, and this call's lists
        // are its last pairs.size() entries, which is what the later lists offset relies on.
        encapsulations.push_back(list);
    }

    // A snapshot: a delegate that registers or unregisters one cannot upset the walk.
    const auto endOfPickers = m_state->m_endOfEncapPickers;
    for (const auto& [id, endOfPicker] : endOfPickers)
        if (!endOfPicker.empty())
            endOfPicker();

    // A VPN pair keeps both of its encapsulations or none.
    const auto lists = encapsulations.end() - static_cast<std::ptrdiff_t>(picked.size());
    // Each list's two recorded handles are checked; an empty list recorded {0, 0} and is left
    // alone.
    for (std::size_t i = 0; i < picked.size(); ++i) {
        if (!Gone(picked[i].first) && !Gone(picked[i].second))
            continue;
        KELVANE_LOG(s_log, framework::LOG_DEBUG,
                    "An encapsulation of pair " << i << " is gone; the pair gets no encapsulation");
        lists[static_cast<std::ptrdiff_t>(i)].clear();
    }
}

// Both ends need VPN site info to take the VPN path; otherwise PickWithoutVpn runs. LDP VPLS sites
// use the LDP picker first, while BGP VPLS, RFC 2547 and 6PE sites use the BGP picker first. In
// both cases the tunnel picker gives the second encapsulation and LDP is the backup. Other site
// types leave the list empty.
void CMplsDefaultEncapPicker::State::Pick(CMplsDefaultEncapPicker& picker, EndpointPair& pair,
                                          EndpointVec& encapsulations) const
{
    CMplsTrafficBindingUtility& utility = CMplsTrafficBindingUtility::Instance();
    core::CVpnSiteInfo* srcSite = utility.GetVpnInfo(pair.first);
    core::CVpnSiteInfo* dstSite = utility.GetVpnInfo(pair.second);
    if (!srcSite || !dstSite) {
        PickWithoutVpn(pair, encapsulations);
        return;
    }
    VpnInfo_t vpnInfo;
    vpnInfo.port = utility.GetEndpointPort(pair.first);
    vpnInfo.srcSite = srcSite;
    vpnInfo.dstSite = dstSite;
    // Both ends must match the same class; for example, an LDP VPLS source with a BGP VPLS
    // destination matches no branch and gets no encapsulation.
    const auto both = [&](framework::ClassId id) { return srcSite->IsTypeOf(id) && dstSite->IsTypeOf(id); };
    if (both(CVpnSiteInfoVplsLdp::CLASS_ID))
        picker.GetVpnEncapsulator(LDP_PICKER_PLUGIN, TUNNEL_PICKER_PLUGIN, LDP_PICKER_PLUGIN, pair, vpnInfo,
                                  encapsulations);
    else if (both(CVpnSiteInfoVplsBgp::CLASS_ID) || both(CVpnSiteInfoRfc2547::CLASS_ID) ||
             both(CVpnSiteInfo6Pe::CLASS_ID))
        picker.GetVpnEncapsulator(BGP_PICKER_PLUGIN, TUNNEL_PICKER_PLUGIN, LDP_PICKER_PLUGIN, pair, vpnInfo,
                                  encapsulations);
    else
        KELVANE_LOG(s_log, framework::LOG_DEBUG,
                    "The selected VPN is not supported by default mpls encapsulator picker");
}

void CMplsDefaultEncapPicker::State::PickWithoutVpn(EndpointPair& pair, EndpointVec& encapsulations) const
{
    // Only the pair's ends are tracked on this path.
    const framework::ObjectHandle ends[] = {HandleOf(pair.first), HandleOf(pair.second)};
    if (const EncapPickerDelegate tunnel = FindPicker(TUNNEL_PICKER_PLUGIN); !tunnel.empty()) {
        CMplsTrafficBindingUtility& utility = CMplsTrafficBindingUtility::Instance();
        AdvertiseRouterInfo_t routers;
        // A missing router configuration leaves that side's advertise-router list empty, and the
        // tunnel picker is still called.
        if (CRouterConfig* config = utility.GetEndpointRouterConfig(pair.first)) {
            config->GetAdvertiseRouterFromEndpoint(pair.first, routers.srcAdvertiseRouters);
            if (GoneDuringTheCall(ends, "GetAdvertiseRouterFromEndpoint"))
                return;
        }
        if (CRouterConfig* config = utility.GetEndpointRouterConfig(pair.second)) {
            config->GetAdvertiseRouterFromEndpoint(pair.second, routers.dstAdvertiseRouters);
            if (GoneDuringTheCall(ends, "GetAdvertiseRouterFromEndpoint"))
                return;
        }
        // A null tunnel result ends the pick only when an end went during the call. Otherwise the
        // LDP picker gets its turn.
        if (core::CNetworkEndpoint* encap = tunnel(pair, nullptr, &routers))
            encapsulations.push_back(encap);
        else if (GoneDuringTheCall(ends, "the tunnel picker"))
            return;
    }
    // LDP is tried only when the tunnel picker is unregistered or gave nothing.
    if (!encapsulations.empty())
        return;
    if (const EncapPickerDelegate ldp = FindPicker(LDP_PICKER_PLUGIN); !ldp.empty())
        if (core::CNetworkEndpoint* encap = ldp(pair, nullptr, nullptr))
            encapsulations.push_back(encap);
}

// Needs all three pickers registered. The first picker gives the first encapsulation, then
// encapIndex is advanced and the second picker, or the backup when the second returns null, gives
// the other. Every failure clears the list, so a VPN pair ends with two entries or none.
void CMplsDefaultEncapPicker::GetVpnEncapsulator(EnumPickerPlugInId first, EnumPickerPlugInId second,
                                                 EnumPickerPlugInId backup, EndpointPair& pair, VpnInfo_t& vpnInfo,
                                                 EndpointVec& encapsulations)
{
    KELVANE_LOG(s_log, framework::LOG_DEBUG, TraceLine(true, CLASS_NAME, "GetVpnEncapsulator"));
    // Copies, so unregistering a picker during a call does not remove the delegate being called.
    const EncapPickerDelegate firstPicker = m_state->FindPicker(first);
    const EncapPickerDelegate secondPicker = m_state->FindPicker(second);
    const EncapPickerDelegate backupPicker = m_state->FindPicker(backup);
    if (firstPicker.empty()) {
        encapsulations.clear();
        KELVANE_LOG(s_log, framework::LOG_DEBUG, "Unable to find resolver (" << first << ") for the 1st encap");
        return;
    }
    if (secondPicker.empty()) {
        encapsulations.clear();
        KELVANE_LOG(s_log, framework::LOG_DEBUG, "Unable to find resolver (" << second << ") for the 2nd encap");
        return;
    }
    if (backupPicker.empty()) {
        encapsulations.clear();
        KELVANE_LOG(s_log, framework::LOG_DEBUG,
                    "Unable to find backup resolver (" << backup << ") for the 2nd encap");
        return;
    }
    // What the pickers are handed; any picker may free it.
    const framework::ObjectHandle handedOn[] = {HandleOf(pair.first), HandleOf(pair.second), HandleOf(vpnInfo.port),
                                                HandleOf(vpnInfo.srcSite), HandleOf(vpnInfo.dstSite)};
    core::CNetworkEndpoint* firstEncap = firstPicker(pair, &vpnInfo, nullptr);
    if (!firstEncap) {
        encapsulations.clear();
        KELVANE_LOG(s_log, framework::LOG_DEBUG, "Unable to resolve 2nd encap for the VPN by resolver " << first);
        return;
    }
    // The handle is taken at once, because the second or backup picker may delete this
    // encapsulation.
    const framework::ObjectHandle firstHandle = firstEncap->GetObjectHandle();
    if (GoneDuringTheCall(handedOn, "the 1st picker")) {
        encapsulations.clear();
        return;
    }
    encapsulations.push_back(firstEncap);
    // Advanced so the second and backup pickers see a different encapsulation index from the
    // first.
    ++vpnInfo.encapIndex;
    core::CNetworkEndpoint* secondEncap = secondPicker(pair, &vpnInfo, nullptr);
    if (!secondEncap) {
        if (GoneDuringTheCall(handedOn, "the 2nd picker")) {
            encapsulations.clear();
            return;
        }
        // The backup runs only when the second picker returned null and every handed-on object is
        // still live.
        secondEncap = backupPicker(pair, &vpnInfo, nullptr);
    }
    if (!secondEncap) {
        encapsulations.clear();
        KELVANE_LOG(s_log, framework::LOG_DEBUG,
                    "Unable to resolve 2nd encap for the VPN by resolver " << second << " and resolver " << backup);
        return;
    }
    // The second encapsulation is not checked here; MplsEncapPicker checks both handles after the
    // walk.
    if (Gone(firstHandle)) {
        encapsulations.clear();
        KELVANE_LOG(s_log, framework::LOG_DEBUG,
                    "The 1st encap went while the 2nd was picked; the pair gets no encapsulation");
        return;
    }
    encapsulations.push_back(secondEncap);
    KELVANE_LOG(s_log, framework::LOG_DEBUG, TraceLine(false, CLASS_NAME, "GetVpnEncapsulator"));
}

} // namespace zel::kelvane
