#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "mpls/INetworkInterfaceInfoHelper.h"
#include "mpls/MplsDefaultEncapPicker.h"

namespace zel::sample {

/// The sample's part in MPLS traffic: a tunnel picker for pairs without VPN
/// that answers with the MPLS interface the sender's router configuration
/// resolves without a bind info, and attaches an information helper to it.
/// Registered for the life of the object.
class CSampleMplsTraffic {
public:
    CSampleMplsTraffic();
    ~CSampleMplsTraffic();
    CSampleMplsTraffic(const CSampleMplsTraffic&) = delete;
    CSampleMplsTraffic& operator=(const CSampleMplsTraffic&) = delete;

private:
    using Picker = kelvane::CMplsDefaultEncapPicker;

    core::CNetworkEndpoint* PickTunnel(Picker::EndpointPair pair, Picker::VpnInfo_t* vpnInfo, void* context);
    /// Drops the helpers of interfaces that are gone.
    void EndOfPicking();
    bool FecText(std::string& fec, uint32_t labelIndex, kelvane::ngc_1_bll::LspInfo_t& info, core::CMplsIf* mplsIf);
    void SummaryText(std::string& fec, std::string& resolvedBy, kelvane::ngc_1_bll::LspInfo_t& info,
                     core::CMplsIf* mplsIf);

    /// By MPLS interface handle.
    std::map<uint32_t, std::unique_ptr<kelvane::CINetworkInterfaceInfoHelper>> m_helpers;
};

} // namespace zel::sample
