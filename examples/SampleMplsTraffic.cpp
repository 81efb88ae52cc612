#include "SampleMplsTraffic.h"

#include "core/MplsIf.h"
#include "framework/Scriptable.h"
#include "model/RouterConfig.h"
#include "mpls/MplsTrafficBindingUtility.h"

namespace zel::sample {

CSampleMplsTraffic::CSampleMplsTraffic()
{
    Picker::Instance().RegisterEncapPicker(Picker::TUNNEL_PICKER_PLUGIN, {this, &CSampleMplsTraffic::PickTunnel});
    Picker::Instance().RegisterEndOfEncapPicker(Picker::TUNNEL_PICKER_PLUGIN, {this, &CSampleMplsTraffic::EndOfPicking});
}

CSampleMplsTraffic::~CSampleMplsTraffic()
{
    Picker::Instance().UnregisterEncapPicker(Picker::TUNNEL_PICKER_PLUGIN);
    Picker::Instance().UnregisterEndOfEncapPicker(Picker::TUNNEL_PICKER_PLUGIN);
}

core::CNetworkEndpoint* CSampleMplsTraffic::PickTunnel(Picker::EndpointPair pair, Picker::VpnInfo_t* /*vpnInfo*/,
                                                       void* /*context*/)
{
    kelvane::CMplsTrafficBindingUtility& utility = kelvane::CMplsTrafficBindingUtility::Instance();
    kelvane::CRouterConfig* config = utility.GetEndpointRouterConfig(pair.first);
    if (!config)
        return nullptr;
    auto* mplsIf = dynamic_cast<core::CMplsIf*>(utility.GetDummyEncap(config));
    if (!mplsIf)
        return nullptr;
    auto& helper = m_helpers[mplsIf->GetObjectHandle()];
    if (!helper) {
        helper = std::make_unique<kelvane::CINetworkInterfaceInfoHelper>(mplsIf, config);
        helper->GetBindInfo()->lspType = kelvane::ngc_1_bll::LspType_t::RSVP;
        const kelvane::CINetworkInterfaceInfoHelper::GetInfoDelegate perLabel(this, &CSampleMplsTraffic::FecText);
        const kelvane::CINetworkInterfaceInfoHelper::GetSummaryInfoDelegate summary(this,
                                                                                    &CSampleMplsTraffic::SummaryText);
        helper->RegisterGetInfoDelegate(&perLabel);
        helper->RegisterGetSummaryInfoDelegate(&summary);
        mplsIf->SetINetworkInterfaceInfo(helper.get());
    }
    return mplsIf;
}

void CSampleMplsTraffic::EndOfPicking()
{
    std::erase_if(m_helpers, [](const auto& entry) {
        return framework::CHandleRegistry::Instance().Find(entry.first) == nullptr;
    });
}

bool CSampleMplsTraffic::FecText(std::string& fec, uint32_t labelIndex, kelvane::ngc_1_bll::LspInfo_t& /*info*/,
                                 core::CMplsIf* /*mplsIf*/)
{
    fec = "Sample tunnel " + std::to_string(labelIndex);
    return true;
}

void CSampleMplsTraffic::SummaryText(std::string& fec, std::string& resolvedBy,
                                     kelvane::ngc_1_bll::LspInfo_t& /*info*/, core::CMplsIf* /*mplsIf*/)
{
    fec = "Sample tunnel";
    resolvedBy = "Bgp";
}

} // namespace zel::sample
