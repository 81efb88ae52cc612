#include "SampleResultDelegate.h"

#include "SampleRouterConfig.h"
#include "SampleRouterResults.h"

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
    for (const kelvane::ngc_1_bll::NgcStatsNotification_t& section : results.NgcResultVec) {
        for (const kelvane::kelvane_1_bll::BgpResults_t& record : section.bgpResults) {
            framework::CScriptable* object =
                framework::CHandleRegistry::Instance().Find(record.RoutingResult.BllHandle);
            if (!object || !object->IsTypeOf(CSampleRouterConfig::CLASS_ID) || object->IsDeleted()) {
                ++m_unknown;
                continue;
            }
            framework::CScriptable* result = object->GetObject(CSampleRouterResults::CLASS_ID);
            if (!result)
                result = creator.Create(CSampleRouterResults::CLASS_ID, object);
            static_cast<CSampleRouterResults*>(result)->Update(record, tickTime);
            ++m_records;
        }
    }
}

} // namespace zel::sample
