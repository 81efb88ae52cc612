#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/IpAddress.h"
#include "core/ProtocolConfig.h"
#include "frame/Export.h"
#include "frame/MetaClassPattern.h"

namespace zel::core {
class CNetworkEndpoint;
}

#define KELVANE_ENUM_PROTO_STATE(X) X(PROTOCOL_UP, 1) X(PROTOCOL_DOWN, 2)

namespace zel::kelvane {

/// The abstract base of every protocol's router configuration: a protocol
/// configuration under a router. The per-protocol plug-ins implement its pure
/// operations; this library reaches configurations only through them.
class KELVANE_EXPORT CRouterConfig : public core::CProtocolConfig {
    KELVANE_DECLARE_META_CLASS(RouterConfig)

    KELVANE_ENUM(EnumProtoState, uint8_t, KELVANE_ENUM_PROTO_STATE)

    static constexpr framework::PropId PROP_IF_CHANGE = CLASS_ID + 1;

    void SetIfChange(uint16_t value) { Set(PROP_IF_CHANGE, value); }
    uint16_t GetIfChange() const { return GetU16(PROP_IF_CHANGE); }

    /// A cached state; not a property.
    void SetCacheRouterState(uint16_t state) { m_cacheRouterState = state; }
    uint16_t GetCacheRouterState() const { return m_cacheRouterState; }

    /// The router's current state, an EnumProtoState value.
    virtual uint8_t GetRouterState() const = 0;
    /// Takes the state list of one state-notification entry.
    virtual void UpdateRouterState(std::vector<uint16_t> states) = 0;
    /// The stack index of the daemon that serves the protocol: 0 ngc_1,
    /// 1 STP_1, 2 ngs_1, 3 PIM_1, 4 BFD_1.
    virtual uint32_t GetDaemonIndex() const = 0;
    /// A text describing the FEC of an MPLS interface this configuration
    /// resolves: the bindings summary's report and the interface's view
    /// (RetrieveMplsInterfaceInfo) begin with it. "Invalid FEC" unless overridden.
    virtual std::string GetFecInfo(uint32_t mplsIfHandle);
    /// The static binder takes the interface over by force: release the
    /// binding and the information helper given to it. Does nothing here.
    virtual void ForceUnbind(core::CNetworkEndpoint* endpoint);
    /// Appends the advertised router addresses of an endpoint; false when it has none.
    virtual bool GetAdvertiseRouterFromEndpoint(core::CNetworkEndpoint* endpoint,
                                                std::vector<common::CIpAddress>& routers);
    virtual void SetEnableBfd(bool enable);
    virtual bool GetEnableBfd() const;
    virtual void OnRouterPortRelationAdded(framework::CScriptable& router, framework::CScriptable& port,
                                           framework::RelationType type, bool added);
    /// The protocol's name ("Bgp", "Ldp", "Rsvp", ...).
    virtual const char* GetProtocolName() const = 0;

    /// Asks the BFD plug-in, through the BFD instance manager, for a BFD router
    /// configuration on this configuration's router. Throws CZelLogicError
    /// when the parent is not a router.
    bool CreateBfdRouterConfig();

protected:
    CRouterConfig() = default;
    ~CRouterConfig() override = default;

private:
    uint16_t m_cacheRouterState;
};

} // namespace zel::kelvane
