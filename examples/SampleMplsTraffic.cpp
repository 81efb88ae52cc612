/*
 * Answers the routing plug-in's default encapsulation picker with MPLS interfaces of the source
 * router. The constructor registers three member functions with the picker singleton. Each is a
 * thin wrapper that passes a bind-info class to PickFromSource, which finds the first endpoint's
 * router and hands it to FindMplsIf. The destructor unregisters the same three ids, so the pickers
 * do not outlive the object.
 */
#include "SampleMplsTraffic.h"

#include "core/MplsBindInfo.h"
#include "core/MplsIf.h"
#include "core/Router.h"
#include "framework/Scriptable.h"
#include "mpls/MplsIpv4PrefixBindInfo.h"
#include "mpls/MplsIpv4VpnBindInfo.h"
#include "mpls/MplsStaticLabelHandler.h"
#include "mpls/MplsTrafficBindingUtility.h"

namespace zel::sample {
namespace {

/// The first MPLS interface of the router whose bind info is of the class;
/// with class 0, the first static label block.
core::CMplsIf* FindMplsIf(const core::CRouter& router, framework::ClassId bindInfoClass)
{
    // Fetched once before the loop. A class of 0 matches only an interface with no bind info, the
    // range flag set and this resolver name, and the first match in GetObjects order wins.
    const std::string staticResolver = kelvane::CMplsStaticLabelHandler::Instance().GetResolverName();
    framework::ScriptableVec interfaces;
    router.GetObjects(interfaces, core::CMplsIf::CLASS_ID);
    for (framework::CScriptable* object : interfaces) {
        // The cast relies on GetObjects with the MPLS interface class returning only such objects.
        auto* mplsIf = static_cast<core::CMplsIf*>(object);
        const framework::CScriptable* bindInfo = mplsIf->GetObject(core::CMplsBindInfo::CLASS_ID);
        const bool found = bindInfoClass == 0
                               ? !bindInfo && mplsIf->GetIsRange() && mplsIf->GetLabelResolver() == staticResolver
                               : bindInfo && bindInfo->IsTypeOf(bindInfoClass);
        if (found)
            return mplsIf;
    }
    return nullptr;
}

/// The interface of the router of the pair's first endpoint, or null.
core::CNetworkEndpoint* PickFromSource(kelvane::CMplsDefaultEncapPicker::EndpointPair pair,
                                       framework::ClassId bindInfoClass)
{
    const core::CRouter* router = kelvane::CMplsTrafficBindingUtility::Instance().GetEndpointRouter(pair.first);
    // A null router gives null without any search.
    return router ? FindMplsIf(*router, bindInfoClass) : nullptr;
}

} // namespace

CSampleMplsTraffic::CSampleMplsTraffic()
{
    Picker& picker = Picker::Instance();
    picker.RegisterEncapPicker(Picker::BGP_PICKER_PLUGIN, {this, &CSampleMplsTraffic::PickVpn});
    picker.RegisterEncapPicker(Picker::TUNNEL_PICKER_PLUGIN, {this, &CSampleMplsTraffic::PickTunnel});
    // The static-block picker goes under LDP's id. All three pickers ignore their vpnInfo and
    // context arguments.
    picker.RegisterEncapPicker(Picker::LDP_PICKER_PLUGIN, {this, &CSampleMplsTraffic::PickStatic});
}

CSampleMplsTraffic::~CSampleMplsTraffic()
{
    Picker& picker = Picker::Instance();
    picker.UnregisterEncapPicker(Picker::BGP_PICKER_PLUGIN);
    picker.UnregisterEncapPicker(Picker::TUNNEL_PICKER_PLUGIN);
    picker.UnregisterEncapPicker(Picker::LDP_PICKER_PLUGIN);
}

core::CNetworkEndpoint* CSampleMplsTraffic::PickVpn(Picker::EndpointPair pair, Picker::VpnInfo_t*, void*)
{
    return PickFromSource(pair, kelvane::CMplsIpv4VpnBindInfo::CLASS_ID);
}

core::CNetworkEndpoint* CSampleMplsTraffic::PickTunnel(Picker::EndpointPair pair, Picker::VpnInfo_t*, void*)
{
    return PickFromSource(pair, kelvane::CMplsIpv4PrefixBindInfo::CLASS_ID);
}

core::CNetworkEndpoint* CSampleMplsTraffic::PickStatic(Picker::EndpointPair pair, Picker::VpnInfo_t*, void*)
{
    return PickFromSource(pair, 0);
}

} // namespace zel::sample
