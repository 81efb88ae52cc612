#include "SampleResultDelegate.h"

#include "SampleRouterConfig.h"
#include "SampleRouterResults.h"

namespace zel::sample {

void CSampleResultDelegate::Register()
{
    kelvane::CProtocolAsyncResultsHandler::Instance().RegisterAsyncResultHandler(
        static_cast<int>(CSampleRouterConfig::PROTOCOL_BITS),
        kelvane::CProtocolAsyncResultsHandler::ResultDelegate(
            fastdelegate::MakeDelegate(this, &CSampleResultDelegate::OnResults)));
}

void CSampleResultDelegate::OnResults(kelvane::ProtocolResultVecStruct& results,
                                      framework::CScriptableCreator& creator, double tickTime)
{
    for (const kelvane::ngc_1_bll::NgcStatsNotification_t& section : results.NgcResultVec) {
        for (const kelvane::kelvane_1_bll::BgpResults_t& record : section.bgpResults) {
            auto* config = framework::CHandleRegistry::Instance().FindT<CSampleRouterConfig>(
                record.RoutingResult.BllHandle);
            if (!config || config->IsDeleted()) {
                ++m_unknown;
                continue;
            }
            auto* result = dynamic_cast<CSampleRouterResults*>(config->GetObject(CSampleRouterResults::CLASS_ID));
            if (!result)
                result = creator.CreateT<CSampleRouterResults>(config);
            result->Update(record, tickTime);
            ++m_records;
        }
    }
}

} // namespace zel::sample
