#include "mpls/MplsDefaultEncapPicker.h"

#include <string>

#include "core/NetworkEndpoint.h"
#include "core/VpnSiteInfo.h"
#include "frame/BudgetCheck.h"
#include "frame/FileLogger.h"
#include "frame/KeptStorage.h"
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
constexpr std::size_t PAIRS_PER_YIELD = 1000;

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

bool DebugEnabled()
{
    const framework::BLLLogger* logger = s_log.Get();
    return logger && logger->IsEnabledFor(framework::LOG_DEBUG);
}

/// Whether the object a handle was taken from still exists and is not marked
/// deleted. Handles are never given twice, so a live object under the handle
/// is that object and needs no cast (a dynamic_cast would cost several times
/// the look-up). The registry is reached once per run: that is a call into
/// the host's library.
bool IsLive(const framework::CHandleRegistry& registry, framework::ObjectHandle handle)
{
    const framework::CScriptable* object = registry.Find(handle);
    return object && !object->IsDeleted();
}

/// `endpoint` while the object of its handle lives, else null with `gone` set;
/// handle 0 stands for a null endpoint.
core::CNetworkEndpoint* FindEndpoint(const framework::CHandleRegistry& registry, core::CNetworkEndpoint* endpoint,
                                     framework::ObjectHandle handle, bool& gone)
{
    if (handle == 0)
        return nullptr;
    if (IsLive(registry, handle))
        return endpoint;
    gone = true;
    return nullptr;
}

/// Pairs [0, count) of a run are picked before its last yield: other tasks
/// may delete their encapsulations during it.
std::size_t PairsBeforeTheLastYield(std::size_t pairs)
{
    return pairs < PAIRS_PER_YIELD ? 0 : pairs / PAIRS_PER_YIELD * PAIRS_PER_YIELD - 1;
}

/// The handles of a pair: of its endpoints until it is picked, then of its
/// encapsulations (at most two; handle 0 for none, as for a null endpoint).
using PairHandles = std::pair<framework::ObjectHandle, framework::ObjectHandle>;

/// Empties each list whose encapsulation went since it was picked: a VPN
/// pair keeps both of its encapsulations or none. Reads the handles, not
/// the lists, which at a million pairs no longer sit in a cache.
void DropGoneEncapsulations(const framework::CHandleRegistry& registry,
                            CMplsDefaultEncapPicker::EndpointVecVec::iterator lists, const PairHandles* handles,
                            std::size_t count)
{
    const auto gone = [&](framework::ObjectHandle handle) { return handle != 0 && !IsLive(registry, handle); };
    for (std::size_t i = 0; i < count; ++i) {
        if (!gone(handles[i].first) && !gone(handles[i].second))
            continue;
        KELVANE_LOG(s_log, framework::LOG_DEBUG,
                    "An encapsulation of pair " << i << " is gone; the pair gets no encapsulation");
        lists[static_cast<std::ptrdiff_t>(i)].clear();
    }
}

framework::ObjectHandle HandleOf(const core::CNetworkEndpoint* endpoint)
{
    return endpoint ? endpoint->GetObjectHandle() : 0;
}

} // namespace

CMplsDefaultEncapPicker& CMplsDefaultEncapPicker::Instance()
{
    static CMplsDefaultEncapPicker instance;
    return instance;
}

CMplsDefaultEncapPicker::CMplsDefaultEncapPicker()
    : m_pathFinder(this, &CMplsDefaultEncapPicker::MplsEncapPicker)
{
    core::PathFinderManager::Instance().RegisterPathFinder("default", m_pathFinder);
}

void CMplsDefaultEncapPicker::RegisterEncapPicker(EnumPickerPlugInId id, const EncapPickerDelegate& picker)
{
    RegisterOnce(m_encapPickers, id, picker, "Encapsulator picker");
    if (id <= BGP_PICKER_PLUGIN)
        m_askedPickers[id] = picker;
}

void CMplsDefaultEncapPicker::RegisterEndOfEncapPicker(EnumPickerPlugInId id,
                                                       const EndOfEncapPickerDelegate& endOfPicker)
{
    RegisterOnce(m_endOfEncapPickers, id, endOfPicker, "End Of Encapsulator picker");
}

void CMplsDefaultEncapPicker::UnregisterEncapPicker(EnumPickerPlugInId id)
{
    m_encapPickers.erase(id);
    if (id <= BGP_PICKER_PLUGIN)
        m_askedPickers[id].Clear();
}

void CMplsDefaultEncapPicker::UnregisterEndOfEncapPicker(EnumPickerPlugInId id)
{
    m_endOfEncapPickers.erase(id);
}

CMplsDefaultEncapPicker::EncapPickerDelegate CMplsDefaultEncapPicker::FindPicker(EnumPickerPlugInId id) const
{
    if (id <= BGP_PICKER_PLUGIN)
        return m_askedPickers[id];
    const auto it = m_encapPickers.find(id);
    return it == m_encapPickers.end() ? EncapPickerDelegate() : it->second;
}

void CMplsDefaultEncapPicker::MplsEncapPicker(EndpointPairVec& pairs, EndpointVecVec& encapsulations)
{
    CMplsTrafficBindingUtility& utility = CMplsTrafficBindingUtility::Instance();
    const framework::CHandleRegistry& registry = framework::CHandleRegistry::Instance();
    // Endpoints are looked up again by handle after a yield: one may be gone by then.
    // The handles' storage is kept from one run to the next: a fresh one
    // makes the allocator first merge every small block freed since, such
    // as the lists of the previous run.
    thread_local CKeptStorage<std::vector<PairHandles>> s_kept;
    std::vector<PairHandles> handles = s_kept.Take();
    handles.clear();
    handles.reserve(pairs.size());
    for (const EndpointPair& pair : pairs)
        handles.emplace_back(HandleOf(pair.first), HandleOf(pair.second));

    // The encapsulations picked before the last yield are checked once, after the last pair.
    const std::size_t watched = PairsBeforeTheLastYield(pairs.size());
    const std::size_t firstList = encapsulations.size();

    EndpointVec list;
    bool yielded = false;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        if ((i + 1) % PAIRS_PER_YIELD == 0) {
            framework::CTaskManager::Instance().CtmYield(0, nullptr, false);
            yielded = true;
        }
        list.clear();
        EndpointPair pair = pairs[i];
        if (yielded) {
            bool gone = false;
            pair = {FindEndpoint(registry, pair.first, handles[i].first, gone),
                    FindEndpoint(registry, pair.second, handles[i].second, gone)};
            if (gone) {
                KELVANE_LOG(s_log, framework::LOG_DEBUG,
                            "An endpoint of pair " << i << " is gone; the pair gets no encapsulation");
                handles[i] = {};
                encapsulations.push_back(list);
                continue;
            }
        }
        core::CVpnSiteInfo* srcSite = utility.GetVpnInfo(pair.first);
        // Without a first site the second tells nothing but its trace lines,
        // which the utility writes to this category at this level.
        core::CVpnSiteInfo* dstSite =
            srcSite || DebugEnabled() ? utility.GetVpnInfo(pair.second) : nullptr;
        if (srcSite && dstSite) {
            VpnInfo_t vpnInfo;
            vpnInfo.port = utility.GetEndpointPort(pair.first);
            vpnInfo.srcSite = srcSite;
            vpnInfo.dstSite = dstSite;
            const auto both = [&](framework::ClassId id) { return srcSite->IsTypeOf(id) && dstSite->IsTypeOf(id); };
            if (both(CVpnSiteInfoVplsLdp::CLASS_ID))
                GetVpnEncapsulator(LDP_PICKER_PLUGIN, TUNNEL_PICKER_PLUGIN, LDP_PICKER_PLUGIN, pair, vpnInfo, list);
            else if (both(CVpnSiteInfoVplsBgp::CLASS_ID) || both(CVpnSiteInfoRfc2547::CLASS_ID) ||
                     both(CVpnSiteInfo6Pe::CLASS_ID))
                GetVpnEncapsulator(BGP_PICKER_PLUGIN, TUNNEL_PICKER_PLUGIN, LDP_PICKER_PLUGIN, pair, vpnInfo, list);
            else
                KELVANE_LOG(s_log, framework::LOG_DEBUG,
                            "The selected VPN is not supported by default mpls encapsulator picker");
        } else {
            PickWithoutVpn(pair, list);
        }
        // The pair's endpoint handles are spent: its slots take those of its encapsulations.
        KELVANE_CHECK_BUDGET(list.size() <= 2, "a pair's encapsulations fit its two handle slots");
        handles[i] = {list.empty() ? 0 : list[0]->GetObjectHandle(), list.size() < 2 ? 0 : list[1]->GetObjectHandle()};
        encapsulations.push_back(list);
    }
    DropGoneEncapsulations(registry, encapsulations.begin() + static_cast<std::ptrdiff_t>(firstList), handles.data(),
                           watched);
    s_kept.Keep(std::move(handles));

    // A snapshot: a delegate that registers or unregisters one cannot upset the walk.
    const auto endOfPickers = m_endOfEncapPickers;
    for (const auto& [id, endOfPicker] : endOfPickers)
        if (!endOfPicker.empty())
            endOfPicker();
}

void CMplsDefaultEncapPicker::PickWithoutVpn(EndpointPair& pair, EndpointVec& encapsulations)
{
    if (const EncapPickerDelegate tunnel = FindPicker(TUNNEL_PICKER_PLUGIN); !tunnel.empty()) {
        CMplsTrafficBindingUtility& utility = CMplsTrafficBindingUtility::Instance();
        AdvertiseRouterInfo_t routers;
        if (CRouterConfig* config = utility.GetEndpointRouterConfig(pair.first))
            config->GetAdvertiseRouterFromEndpoint(pair.first, routers.srcAdvertiseRouters);
        if (CRouterConfig* config = utility.GetEndpointRouterConfig(pair.second))
            config->GetAdvertiseRouterFromEndpoint(pair.second, routers.dstAdvertiseRouters);
        if (core::CNetworkEndpoint* encap = tunnel(pair, nullptr, &routers))
            encapsulations.push_back(encap);
    }
    if (!encapsulations.empty())
        return;
    if (const EncapPickerDelegate ldp = FindPicker(LDP_PICKER_PLUGIN); !ldp.empty())
        if (core::CNetworkEndpoint* encap = ldp(pair, nullptr, nullptr))
            encapsulations.push_back(encap);
}

void CMplsDefaultEncapPicker::GetVpnEncapsulator(EnumPickerPlugInId first, EnumPickerPlugInId second,
                                                 EnumPickerPlugInId backup, EndpointPair& pair, VpnInfo_t& vpnInfo,
                                                 EndpointVec& encapsulations)
{
    KELVANE_LOG(s_log, framework::LOG_DEBUG, TraceLine(true, CLASS_NAME, "GetVpnEncapsulator"));
    const EncapPickerDelegate firstPicker = FindPicker(first);
    const EncapPickerDelegate secondPicker = FindPicker(second);
    const EncapPickerDelegate backupPicker = FindPicker(backup);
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
    core::CNetworkEndpoint* firstEncap = firstPicker(pair, &vpnInfo, nullptr);
    if (!firstEncap) {
        encapsulations.clear();
        KELVANE_LOG(s_log, framework::LOG_DEBUG, "Unable to resolve 2nd encap for the VPN by resolver " << first);
        return;
    }
    encapsulations.push_back(firstEncap);
    ++vpnInfo.encapIndex;
    core::CNetworkEndpoint* secondEncap = secondPicker(pair, &vpnInfo, nullptr);
    if (!secondEncap)
        secondEncap = backupPicker(pair, &vpnInfo, nullptr);
    if (!secondEncap) {
        encapsulations.clear();
        KELVANE_LOG(s_log, framework::LOG_DEBUG,
                    "Unable to resolve 2nd encap for the VPN by resolver " << second << " and resolver " << backup);
        return;
    }
    encapsulations.push_back(secondEncap);
    KELVANE_LOG(s_log, framework::LOG_DEBUG, TraceLine(false, CLASS_NAME, "GetVpnEncapsulator"));
}

} // namespace zel::kelvane
