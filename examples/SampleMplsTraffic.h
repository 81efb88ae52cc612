#pragma once

#include "mpls/MplsDefaultEncapPicker.h"

namespace zel::core {
class CMplsIf;
class CRouter;
} // namespace zel::core

namespace zel::sample {

/// The sample's encapsulation pickers, registered with the routing
/// plug-in's "default" path finder for the life of the object. Each answers
/// with an MPLS interface of the router of the pair's first endpoint:
/// - the BGP picker, the first encapsulation of a VPN pair: its IPv4 VPN
///   interface;
/// - the tunnel picker, the transport of a VPN pair and the first choice for
///   a pair with an end outside any VPN: its IPv4 prefix interface (a pair of
///   two VPN sites of different kinds asks no picker);
/// - the backup, asked when the tunnel picker finds nothing: its static
///   label block. The path finder serves a VPN pair only when all three ids
///   have a picker, so the sample, the only plug-in here, registers the
///   backup under the id of LDP's picker.
class CSampleMplsTraffic {
public:
    CSampleMplsTraffic();
    ~CSampleMplsTraffic();
    CSampleMplsTraffic(const CSampleMplsTraffic&) = delete;
    CSampleMplsTraffic& operator=(const CSampleMplsTraffic&) = delete;

private:
    using Picker = kelvane::CMplsDefaultEncapPicker;

    core::CNetworkEndpoint* PickVpn(Picker::EndpointPair pair, Picker::VpnInfo_t* vpnInfo, void* context);
    core::CNetworkEndpoint* PickTunnel(Picker::EndpointPair pair, Picker::VpnInfo_t* vpnInfo, void* context);
    core::CNetworkEndpoint* PickStatic(Picker::EndpointPair pair, Picker::VpnInfo_t* vpnInfo, void* context);
};

} // namespace zel::sample
