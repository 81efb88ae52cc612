#include "SampleResultDelegate.h"

#include "SampleRouterConfig.h"
#include "SampleRouterResults.h"
#include "frame/LiveObject.h"

namespace zel::sample {

CSampleResultDelegate& CSampleResultDelegate::Instance()
{
    static CSampleResultDelegate instance;
    return instance;
}

void CSampleResultDelegate::Register()
{
    kelvane::CProtocolAsyncResultsHandler::Instance().RegisterAsyncResultHandler(
        static_cast<int>(CSampleRouterConfig::PROTOCOL.resultFlag),
        kelvane::CProtocolAsyncResultsHandler::ResultDelegate(
            fastdelegate::MakeDelegate(this, &CSampleResultDelegate::OnResults)));
}

void CSampleResultDelegate::OnResults(kelvane::ProtocolResultVecStruct& results,
                                      framework::CScriptableCreator& creator, double tickTime)
{
    // The bundle is the delegate's own; the objects are looked up for each
    // record, as a result's property sets run change delegates that may
    // delete any of them.
    for (const kelvane::ngc_1_bll::NgcStatsNotification_t& section : results.NgcResultVec) {
        for (const kelvane::kelvane_1_bll::BgpResults_t& record : section.bgpResults) {
            CSampleRouterConfig* config = kelvane::FindLiveObject<CSampleRouterConfig>(record.RoutingResult.BllHandle);
            if (!config) {
                ++m_unknown;
                continue;
            }
            // GetObject and Create select by class: what they give is one.
            framework::CScriptable* result = config->GetObject(CSampleRouterResults::CLASS_ID);
            if (!result)
                result = creator.Create(CSampleRouterResults::CLASS_ID, config);
            if (!result)
                continue;
            CSampleRouterResults::Update(result->GetObjectHandle(), record, tickTime);
            ++m_records;
        }
    }
}

} // namespace zel::sample
