#include "SampleMplsBinder.h"

#include "SampleRouterConfig.h"
#include "core/IfManager.h"
#include "core/MplsBindInfo.h"
#include "core/MplsIf.h"
#include "frame/ResourceIds.h"
#include "mpls/MplsStaticLabelHandler.h"
#include "mpls/MplsTrafficBindingUtility.h"

namespace zel::sample {
namespace {

constexpr const char* RESOLVER_NAME = "Bgp";

CSampleMplsBinder* s_current = nullptr;

/// The configuration that resolves the interface's labels, or null.
CSampleRouterConfig* ResolvingConfig(const core::CMplsIf& mplsIf)
{
    return dynamic_cast<CSampleRouterConfig*>(
        mplsIf.GetObject(CSampleRouterConfig::CLASS_ID,
                         framework::RelationType(kelvane::REL_RESOLVES_INTERFACE, framework::RelationType::BACKWARD)));
}

} // namespace

CSampleMplsBinder::CSampleMplsBinder()
{
    const kelvane::CIBinderHelper::BindDelegate bind(this, &CSampleMplsBinder::Bind);
    const kelvane::CIBinderHelper::UnbindDelegate unbind(this, &CSampleMplsBinder::Unbind);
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

void CSampleMplsBinder::Release(core::CMplsIf& mplsIf)
{
    Unbind(mplsIf.GetObjectHandle());
}

void CSampleMplsBinder::Unbind(uint32_t interfaceHandle)
{
    m_helpers.erase(interfaceHandle);
}

bool CSampleMplsBinder::Bind(core::CIBinder::BindInfo& request)
{
    auto* mplsIf = dynamic_cast<core::CMplsIf*>(request.encapsulator);
    if (!mplsIf || !request.ifStack || !request.stackPosition)
        return false;
    // A static interface is the routing plug-in's own to bind.
    if (mplsIf->GetLabelResolver() == kelvane::CMplsStaticLabelHandler::Instance().GetResolverName())
        return false;
    CSampleRouterConfig* config = ResolvingConfig(*mplsIf);
    auto* bindInfo = mplsIf->GetObjectT<core::CMplsBindInfo>();
    if (!config || !bindInfo)
        return false;

    auto helper = std::make_unique<kelvane::CINetworkInterfaceInfoHelper>(mplsIf, config);
    helper->GetBindInfo()->lspType = kelvane::CMplsTrafficBindingUtility::Instance().GetLspTypeFromBindInfo(bindInfo);
    const kelvane::CINetworkInterfaceInfoHelper::GetInfoDelegate info(this, &CSampleMplsBinder::GetFecInfo);
    const kelvane::CINetworkInterfaceInfoHelper::GetSummaryInfoDelegate summary(this,
                                                                                &CSampleMplsBinder::GetSummaryFecInfo);
    helper->RegisterGetInfoDelegate(&info);
    helper->RegisterGetSummaryInfoDelegate(&summary);
    mplsIf->SetINetworkInterfaceInfo(helper.get());
    m_helpers[mplsIf->GetObjectHandle()] = std::move(helper);

    *request.stackPosition = static_cast<uint8_t>(request.ifStack->size());
    request.ifStack->push_back(mplsIf);
    return true;
}

bool CSampleMplsBinder::GetFecInfo(std::string& fecText, uint32_t, kelvane::ngc_1_bll::LspInfo_t&,
                                   core::CMplsIf* mplsIf)
{
    CSampleRouterConfig* config = mplsIf ? ResolvingConfig(*mplsIf) : nullptr;
    if (!config)
        return false;
    fecText = config->GetFecInfo(mplsIf->GetObjectHandle());
    return true;
}

void CSampleMplsBinder::GetSummaryFecInfo(std::string& fecText, std::string& resolverText,
                                          kelvane::ngc_1_bll::LspInfo_t& info, core::CMplsIf* mplsIf)
{
    GetFecInfo(fecText, 0, info, mplsIf);
    resolverText = RESOLVER_NAME;
}

} // namespace zel::sample
