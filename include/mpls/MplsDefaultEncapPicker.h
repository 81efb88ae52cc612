#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "common/IpAddress.h"
#include "core/PathFinderManager.h"
#include "frame/Export.h"
#include "framework/FastDelegate.h"

namespace zel::core {
class CNetworkEndpoint;
class CPort;
class CVpnSiteInfo;
} // namespace zel::core

namespace zel::kelvane {

/// The path finder "default" of traffic generation: for each pair of
/// endpoints it asks the encapsulation pickers that the per-protocol
/// plug-ins registered, chosen by the VPN kinds of the two ends, and
/// collects what they return: two encapsulations for a VPN pair, one for
/// another pair. The first Instance call registers it with the path-finder
/// registry.
///
/// For a plug-in that registers pickers (docs/PLUGIN-AUTHORS.md,
/// "Encapsulation pickers"):
/// - a pair whose two ends are VPN sites of the same kind asks the first
///   (BGP_PICKER_PLUGIN, or LDP_PICKER_PLUGIN for LDP VPLS sites), then the
///   second (TUNNEL_PICKER_PLUGIN) or, when that returns null, its backup
///   (LDP_PICKER_PLUGIN); it is served only when every id it asks has a
///   picker (with one missing no picker is asked and the pair gets no
///   encapsulation, so a plug-in that runs alone registers the others' ids
///   itself), and only with both encapsulations;
/// - a pair of two VPN sites of different kinds asks no picker and gets none;
/// - a pair with an end without VPN asks TUNNEL_PICKER_PLUGIN, with the ends'
///   advertising routers as context, and LDP_PICKER_PLUGIN only when that
///   returns null or is not registered;
/// - an id takes one picker and one end-of-picker delegate; unregister them
///   before the object they call goes.
class KELVANE_EXPORT CMplsDefaultEncapPicker {
public:
    /// The plug-in a picker belongs to; printed in decimal.
    enum EnumPickerPlugInId : std::uint32_t {
        LDP_PICKER_PLUGIN = 0,
        TUNNEL_PICKER_PLUGIN = 1,
        BGP_PICKER_PLUGIN = 2,
    };

    /// What the pickers of a VPN pair are told.
    struct VpnInfo_t {
        /// Of the pair's first endpoint.
        core::CPort* port = nullptr;
        core::CVpnSiteInfo* srcSite = nullptr;
        core::CVpnSiteInfo* dstSite = nullptr;
        std::uint32_t reserved = 0;
        /// 1 once the pair's first encapsulation is found.
        std::uint32_t encapIndex = 0;
    };

    /// The context of the tunnel picker for a pair without VPN: the
    /// advertising routers that each end's router configuration names.
    struct AdvertiseRouterInfo_t {
        std::vector<common::CIpAddress> srcAdvertiseRouters;
        std::vector<common::CIpAddress> dstAdvertiseRouters;
    };

    using EndpointPair = core::PathFinderManager::EndpointPair;
    using EndpointPairVec = core::PathFinderManager::EndpointPairVec;
    using EndpointVec = core::PathFinderManager::EndpointVec;
    using EndpointVecVec = core::PathFinderManager::EndpointVecVec;
    /// Picks one encapsulation for a pair, or null. The VPN information and
    /// the context may be null.
    using EncapPickerDelegate =
        fastdelegate::FastDelegate3<EndpointPair, VpnInfo_t*, void*, core::CNetworkEndpoint*>;
    /// Told once at the end of each run that completes; a run that an
    /// exception ends tells none.
    using EndOfEncapPickerDelegate = fastdelegate::FastDelegate0<>;

    static CMplsDefaultEncapPicker& Instance();
    virtual ~CMplsDefaultEncapPicker();

    /// Throws CZelInvalidArgument when the id has a picker already, which stays.
    void RegisterEncapPicker(EnumPickerPlugInId id, const EncapPickerDelegate& picker);
    /// Throws CZelInvalidArgument when the id has an end-of-picker delegate already, which stays.
    void RegisterEndOfEncapPicker(EnumPickerPlugInId id, const EndOfEncapPickerDelegate& endOfPicker);
    void UnregisterEncapPicker(EnumPickerPlugInId id);
    void UnregisterEndOfEncapPicker(EnumPickerPlugInId id);

    /// The path finder: appends one list of encapsulations per pair, in pair
    /// order, then tells every end-of-picker delegate, in ascending id order;
    /// what a picker or a router configuration throws passes through, and
    /// then no delegate is told. Yields before every thousandth pair. A pair
    /// gets an empty list when an endpoint of it, or of its VPN information,
    /// is deleted before its turn or by a picker or router configuration it
    /// calls, and when an encapsulation of it is deleted before the run ends
    /// (by a yield, a later pair's calls or an end-of-picker delegate).
    void MplsEncapPicker(EndpointPairVec& pairs, EndpointVecVec& encapsulations);
    /// The two encapsulations of a VPN pair: first picker `first`, then
    /// `second` or else `backup`. The list ends empty unless both are found,
    /// and when a picker deletes what the next one would be handed (the
    /// pair's ends, the VPN information's port and sites) or the first
    /// encapsulation.
    void GetVpnEncapsulator(EnumPickerPlugInId first, EnumPickerPlugInId second, EnumPickerPlugInId backup,
                            EndpointPair& pair, VpnInfo_t& vpnInfo, EndpointVec& encapsulations);

    /// Copies the registrations; the copy's path finder still calls the original.
    CMplsDefaultEncapPicker(const CMplsDefaultEncapPicker& other);
    CMplsDefaultEncapPicker& operator=(const CMplsDefaultEncapPicker& other);

private:
    /// The registered pickers and the path finder; their layout is no part of
    /// the installed interface.
    struct State;

    CMplsDefaultEncapPicker();

    std::unique_ptr<State> m_state;
};

} // namespace zel::kelvane
