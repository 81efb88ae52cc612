#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "frame/Export.h"
#include "mpls/LspInfo.h"

namespace zel::framework {
class CScriptable;
}

namespace zel::core {
class CMplsBindInfo;
class CNetworkEndpoint;
class CNetworkInterface;
class CPort;
class CRouter;
class CVpnSiteInfo;
} // namespace zel::core

namespace zel::kelvane {

class CRouterConfig;

/// The lookups that binding a traffic stream to an MPLS interface needs:
/// from a traffic endpoint (a network interface or a network block) to its
/// VPN site info, router, router configuration and port; from a bind info to
/// its LSP kind; from a VPN route text to its 8-byte route distinguisher;
/// and where the MPLS header goes in a stream's header stack. Stateless.
class KELVANE_EXPORT CMplsTrafficBindingUtility {
public:
    /// A number of a route text and whether it is of the AS-number form (true) or the IPv4 form (false).
    using RoutePart = std::pair<std::uint32_t, bool>;
    using EndpointVec = std::vector<core::CNetworkEndpoint*>;
    using InterfaceVec = std::vector<core::CNetworkInterface*>;

    /// The insertion index that names no position.
    static constexpr std::uint8_t NO_BIND_INSERTION_INDEX = 255;

    static CMplsTrafficBindingUtility& Instance();
    virtual ~CMplsTrafficBindingUtility() = default;

    /// The endpoint's own VPN site info, else that of an interface's parent
    /// or of a network block's router; null when there is none.
    core::CVpnSiteInfo* GetVpnInfo(const core::CNetworkEndpoint* endpoint);
    /// An interface's parent router, or a network block's router; null otherwise.
    core::CRouter* GetEndpointRouter(core::CNetworkEndpoint* endpoint);
    /// A network block's router configuration; null for interfaces and anything else.
    CRouterConfig* GetEndpointRouterConfig(core::CNetworkEndpoint* endpoint);
    /// The affiliated port of an interface's router or host, or of a network block's router.
    core::CPort* GetEndpointPort(core::CNetworkEndpoint* endpoint);
    /// Throws CZelLogicError for a bind info of no known kind.
    ngc_1_bll::LspType_t GetLspTypeFromBindInfo(core::CMplsBindInfo* bindInfo);
    /// The first MPLS interface that the object resolves (ResolvesInterface)
    /// and that has no bind info; null when none. Throws CZelLogicError for null.
    framework::CScriptable* GetDummyEncap(framework::CScriptable* object);

    /// Appends the parts of "AS:Value" or "IPv4:Value" texts (one, or a
    /// comma-separated list) to `parts`. Unknown characters are skipped; a
    /// number above 4294967295 saturates there.
    void ParseVPNRoute(std::vector<RoutePart>& parts, const std::string& text) const;
    /// Packs the parts into the 8 bytes at `buffer` as an RFC 4364 route
    /// distinguisher in network order and returns its type: 0 AS form, 1
    /// IPv4 form, 255 when nothing was written. Never writes past the 8
    /// bytes: packing stops at the first part that no longer fits (a further
    /// route target of a list, a part of the other form), and that part and
    /// the later ones are dropped.
    std::uint16_t WriteVpnInfo(std::uint8_t* buffer, std::vector<RoutePart>& parts);

    /// The 1-based position, in the source stack, right after which the MPLS
    /// header goes: the first IP-layer endpoint that suits the VPN; 255 when
    /// none does or the VPN is a layer-2 one. Throws CZelRunTimeError when
    /// that endpoint lies past position 254, which the index cannot name.
    std::uint8_t GetBindInsertionIndex(const EndpointVec& sourceEndpoints, const EndpointVec& destinationEndpoints,
                                       const core::CVpnSiteInfo* vpnSiteInfo);
    /// With rebuild, puts the interfaces below the top interface (stacked-on,
    /// in order) after the first insertionIndex entries of the source stack
    /// into the endpoint stack, or, when the source stack is no longer than
    /// the index or the index is 255, appends them to the interface stack.
    /// Throws CZelRunTimeError for a null top interface.
    void UpdateSrcStack(const EndpointVec& sourceStack, core::CNetworkInterface* topInterface,
                        InterfaceVec& interfaceStack, std::uint8_t& insertionIndex, EndpointVec& endpointStack,
                        bool rebuild);
    /// UpdateSrcStack from the interface the configuration uses; throws CZelRunTimeError when it uses none.
    void UpdateSrcStackByRtrCfg(const EndpointVec& sourceStack, CRouterConfig& routerConfig,
                                InterfaceVec& interfaceStack, std::uint8_t& insertionIndex, EndpointVec& endpointStack,
                                bool rebuild);
    /// UpdateSrcStack from the router's primary interface; throws CZelRunTimeError when it has none.
    void UpdateSrcStackByRtr(const EndpointVec& sourceStack, core::CRouter& router, InterfaceVec& interfaceStack,
                             std::uint8_t& insertionIndex, EndpointVec& endpointStack, bool rebuild);

    CMplsTrafficBindingUtility(const CMplsTrafficBindingUtility&) = default;
    CMplsTrafficBindingUtility& operator=(const CMplsTrafficBindingUtility&) = default;

private:
    CMplsTrafficBindingUtility() = default;
    /// UpdateSrcStack from the owner's interface over the relation.
    void UpdateSrcStackFrom(const char* operation, framework::CScriptable& owner, std::uint32_t relation,
                            const char* relationName, const EndpointVec& sourceStack, InterfaceVec& interfaceStack,
                            std::uint8_t& insertionIndex, EndpointVec& endpointStack, bool rebuild);
};

} // namespace zel::kelvane
