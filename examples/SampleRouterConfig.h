#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "framework/Types.h"
#include "ilmsg/Protocols.h"
#include "model/RouterConfig.h"
#include "mpls/TrafficEndpointHelper.h"

namespace zel::core {
class CPort;
}

namespace zel::sample {

/// The BGP router configuration of the sample plug-in: one per router, kept
/// up to date by the daemon's state notifications. Establishing and
/// advertising go to the protocol's stack of the router's port.
class CSampleRouterConfig : public kelvane::CRouterConfig {
    KELVANE_DECLARE_META_CLASS_WITH_ID(0x07001000, SampleRouterConfig)

    /// The EnumProtoState value of the last state notification.
    static constexpr framework::PropId PROP_ROUTER_STATE = CLASS_ID + 1;
    /// The protocol: its bits, results flag, names and daemon interface.
    static constexpr const kelvane::Protocol& PROTOCOL = kelvane::ProtocolOf(kelvane::ProtocolKind::Bgp);

    uint8_t GetRouterState() const override { return GetU8(PROP_ROUTER_STATE); }
    /// The first state of the list; an empty list changes nothing.
    void UpdateRouterState(std::vector<uint16_t> states) override;
    uint32_t GetDaemonIndex() const override { return PROTOCOL.stack; }
    const char* GetProtocolName() const override { return PROTOCOL.name; }

    bool EstablishProtocol() override;
    bool AdvertiseProtocol() override;
    /// "IPv4 VPN 100:1 20.0.2.0/24 x2" or "IPv4 prefix 10.0.4.0/24 x4" for an
    /// interface the configuration resolves; the base's text for any other.
    std::string GetFecInfo(uint32_t mplsIfHandle) override;
    /// Drops the plug-in's label binding of an MPLS interface, as a forced
    /// static bind asks.
    void ForceUnbind(core::CNetworkEndpoint* endpoint) override;

    /// Keeps the MPLS interface map in step with the router's MPLS
    /// interfaces: those whose resolver is "Bgp" are entered with this
    /// configuration, those it held with another resolver leave the map, and
    /// so do those it entered that the user deleted since (gone, or marked
    /// deleted: no longer among the router's children either way), whose
    /// information helpers are freed.
    void TakeOverMplsInterfaces();

    /// The port of the router this configuration belongs to, or null.
    core::CPort* GetPort() const;

    bool OnInit() override;
    /// Erases the map entries of the interfaces this configuration entered
    /// and frees the information helpers made for it.
    void OnMarkDelete() override;
    /// Network blocks of the configuration send from the router's top interface.
    void OnNetworkBlockRelation(framework::CScriptable& block, bool added)
    {
        m_endpointHelper.OnRelationModified(framework::RelationType::ParentChild(), block, added);
    }

protected:
    CSampleRouterConfig() = default;
    ~CSampleRouterConfig() override = default;

private:
    bool ControlOwnStack(bool establish);

    kelvane::CTrafficEndpointHelper m_endpointHelper;
    /// The interfaces this configuration entered into the MPLS interface map.
    std::set<framework::ObjectHandle> m_entered;
};

} // namespace zel::sample
