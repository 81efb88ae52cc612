#include "SampleMplsBinder.h"

#include <limits>
#include <utility>

#include "SampleMplsFec.h"
#include "SampleRouterConfig.h"
#include "core/IfManager.h"
#include "core/Ipv4If.h"
#include "core/MplsIf.h"
#include "core/Router.h"
#include "frame/LiveObject.h"
#include "frame/ResourceIds.h"
#include "mpls/MplsTrafficBindingUtility.h"

namespace zel::sample {
namespace {

constexpr const char* RESOLVER_NAME = "Bgp";

CSampleMplsBinder* s_current = nullptr;

/// The configuration that resolves the interface's labels, or null.
CSampleRouterConfig* ResolvingConfig(const core::CMplsIf& mplsIf)
{
    // GetObject has checked the class.
    return static_cast<CSampleRouterConfig*>(
        mplsIf.GetObject(CSampleRouterConfig::CLASS_ID,
                         framework::RelationType(kelvane::REL_RESOLVES_INTERFACE, framework::RelationType::BACKWARD)));
}

/// The handles of the objects of the stacks a bind hands back.
framework::HandleVec StackHandles(const core::CIBinder::InterfaceVec& ifStack,
                                  const core::CIBinder::EndpointVec& endpointStack,
                                  const core::CIBinder::InterfaceVec& routerIfStack)
{
    framework::HandleVec handles;
    for (const auto* stack : {&ifStack, &routerIfStack})
        for (const core::CNetworkInterface* object : *stack)
            handles.push_back(object->GetObjectHandle());
    for (const core::CNetworkEndpoint* object : endpointStack)
        handles.push_back(object->GetObjectHandle());
    return handles;
}

/// Every field that Bind reads or writes is given.
bool IsComplete(const core::CIBinder::BindInfo& request)
{
    return request.srcStack && request.dstEndpoints && !request.dstEndpoints->empty() && request.encapsulator &&
           request.ifStack && request.stackPosition && request.insertionIndex && request.endpointStack &&
           (!request.rebuild || request.routerIfStack);
}

} // namespace

CSampleMplsBinder::CSampleMplsBinder()
{
    // The interface manager reaches both through the helper: Bind when it
    // binds a stream to an interface whose resolver is "Bgp", UnBind (with
    // the interface's handle) when it unbinds one.
    const kelvane::CIBinderHelper::BindDelegate bind(this, &CSampleMplsBinder::Bind);
    const kelvane::CIBinderHelper::UnbindDelegate unbind(this, &CSampleMplsBinder::Release);
    m_binder.RegisterBindDelegate(&bind);
    m_binder.RegisterUnbindDelegate(&unbind);
    core::CIfManager::Instance().RegisterBinder(RESOLVER_NAME, &m_binder, core::CMplsIf::CLASS_ID,
                                                core::CMplsIf::PROP_LABEL_RESOLVER);
    s_current = this;
}

CSampleMplsBinder::~CSampleMplsBinder()
{
    s_current = nullptr;
    core::CIfManager::Instance().UnregisterBinder(RESOLVER_NAME, &m_binder);
    m_binder.UnregisterBindDelegate();
    m_binder.UnregisterUnbindDelegate();
}

CSampleMplsBinder* CSampleMplsBinder::Current()
{
    return s_current;
}

void CSampleMplsBinder::Release(framework::ObjectHandle mplsIfHandle)
{
    const auto config = m_configOf.find(mplsIfHandle);
    if (config == m_configOf.end())
        return;
    // A helper detaches itself from its interface as it goes.
    m_helpers.erase({config->second, mplsIfHandle});
    m_configOf.erase(config);
}

void CSampleMplsBinder::ReleaseConfiguration(framework::ObjectHandle configHandle)
{
    const auto first = m_helpers.lower_bound({configHandle, 0});
    const auto last = m_helpers.upper_bound({configHandle, std::numeric_limits<framework::ObjectHandle>::max()});
    for (auto at = first; at != last; ++at)
        m_configOf.erase(at->first.second);
    m_helpers.erase(first, last);
}

bool CSampleMplsBinder::Bind(core::CIBinder::BindInfo& request)
{
    if (!IsComplete(request) || !request.encapsulator->IsTypeOf(core::CMplsIf::CLASS_ID))
        return false;
    auto* mplsIf = static_cast<core::CMplsIf*>(request.encapsulator);
    framework::CScriptable* parent = mplsIf->GetParent();
    if (!parent || !parent->IsTypeOf(core::CRouter::CLASS_ID))
        return false;
    auto* router = static_cast<core::CRouter*>(parent);
    const CSampleRouterConfig* config = ResolvingConfig(*mplsIf);
    kelvane::ngc_1_bll::LspInfo_t record;
    if (!config || !BuildFecRecord(*mplsIf, record))
        return false;

    // The stacks are built aside and handed over once nothing can fail (a
    // router without a primary interface throws). The MPLS header goes after
    // the stream's first IP layer that suits the destination's VPN; the
    // interface tops the stream's interface stack.
    kelvane::CMplsTrafficBindingUtility& utility = kelvane::CMplsTrafficBindingUtility::Instance();
    const core::CVpnSiteInfo* vpn = utility.GetVpnInfo(request.dstEndpoints->front());
    uint8_t insertionIndex = utility.GetBindInsertionIndex(*request.srcStack, *request.dstEndpoints, vpn);
    core::CIBinder::InterfaceVec ifStack = *request.ifStack;
    const auto stackPosition = static_cast<uint8_t>(ifStack.size());
    ifStack.push_back(mplsIf);
    core::CIBinder::EndpointVec endpointStack = *request.endpointStack;
    utility.UpdateSrcStackByRtr(*request.srcStack, *router, ifStack, insertionIndex, endpointStack, request.rebuild);
    core::CIBinder::InterfaceVec routerIfStack;
    if (request.rebuild) {
        if (const framework::CScriptable* ipv4 = router->GetObject(core::CIpv4If::CLASS_ID))
            static_cast<const core::CIpv4If*>(ipv4)->GetNetworkInterfaceStack(routerIfStack);
        else
            routerIfStack = *request.routerIfStack;
    }

    // Without the count the helper shows the first label only. The count's
    // setter is the host's: what it deletes is not handed back, and the
    // bind is refused.
    const framework::ObjectHandle mplsIfHandle = mplsIf->GetObjectHandle();
    const framework::ObjectHandle configHandle = config->GetObjectHandle();
    const framework::HandleVec handedBack = StackHandles(ifStack, endpointStack, routerIfStack);
    mplsIf->SetMplsBindCount(FecCount(record));
    mplsIf = kelvane::FindLiveObject<core::CMplsIf>(mplsIfHandle);
    auto* liveConfig = kelvane::FindLiveObject<CSampleRouterConfig>(configHandle);
    if (!mplsIf || !liveConfig || kelvane::FindLiveObjects(handedBack).size() != handedBack.size())
        return false;

    // The helper's label record holds the interface's FEC as the helper
    // itself builds it from the bind info: while the two agree the helper
    // shows the labels that the daemon reports, one per FEC.
    auto helper = std::make_unique<kelvane::CINetworkInterfaceInfoHelper>(mplsIf, liveConfig);
    *helper->GetBindInfo() = record;
    const kelvane::CINetworkInterfaceInfoHelper::GetInfoDelegate info(this, &CSampleMplsBinder::GetFecInfo);
    const kelvane::CINetworkInterfaceInfoHelper::GetSummaryInfoDelegate summary(this,
                                                                                &CSampleMplsBinder::GetSummaryFecInfo);
    helper->RegisterGetInfoDelegate(&info);
    helper->RegisterGetSummaryInfoDelegate(&summary);
    // A helper given earlier is freed first: it detaches itself as it goes.
    Release(mplsIfHandle);
    mplsIf->SetINetworkInterfaceInfo(helper.get());
    m_helpers.emplace(HelperKey{configHandle, mplsIfHandle}, std::move(helper));
    m_configOf.emplace(mplsIfHandle, configHandle);

    *request.insertionIndex = insertionIndex;
    *request.stackPosition = stackPosition;
    *request.ifStack = std::move(ifStack);
    *request.endpointStack = std::move(endpointStack);
    if (request.rebuild)
        *request.routerIfStack = std::move(routerIfStack);
    return true;
}

bool CSampleMplsBinder::GetFecInfo(std::string& fecText, uint32_t labelIndex, kelvane::ngc_1_bll::LspInfo_t& info,
                                   core::CMplsIf*)
{
    fecText = FecText(info, labelIndex);
    return !fecText.empty();
}

void CSampleMplsBinder::GetSummaryFecInfo(std::string& fecText, std::string& resolverText,
                                          kelvane::ngc_1_bll::LspInfo_t& info, core::CMplsIf*)
{
    fecText = FecSummary(info);
    resolverText = RESOLVER_NAME;
}

} // namespace zel::sample
