#include "SampleRouterResults.h"

#include <algorithm>
#include <limits>

#include "framework/MetaInfo.h"

namespace zel::sample {

namespace {

using framework::PlatformProp;

uint32_t Saturated(uint64_t count)
{
    return static_cast<uint32_t>(std::min<uint64_t>(count, std::numeric_limits<uint32_t>::max()));
}

} // namespace

const framework::CMetaClass& CSampleRouterResults::GetMetaClassStatic()
{
    static const framework::CMetaClass& meta = framework::BuildPlatformMetaClass(
        CLASS_ID, "SampleRouterResults", &framework::CResult::GetMetaClassStatic(),
        &framework::CreatePlatformObject<CSampleRouterResults>, &framework::DestroyPlatformObject,
        {PlatformProp::Value<uint32_t>(PROP_UPDATE_COUNT, "UpdateCount", framework::TYPE_U32, 0),
         PlatformProp::Value<uint32_t>(PROP_TX_OPEN_COUNT, "TxOpenCount", framework::TYPE_U32, 0),
         PlatformProp::Value<uint32_t>(PROP_RX_OPEN_COUNT, "RxOpenCount", framework::TYPE_U32, 0),
         PlatformProp::Value<uint32_t>(PROP_TX_KEEP_ALIVE_COUNT, "TxKeepAliveCount", framework::TYPE_U32, 0),
         PlatformProp::Value<uint32_t>(PROP_TX_ADVERTISED_ROUTE_COUNT, "TxAdvertisedRouteCount",
                                       framework::TYPE_U32, 0),
         PlatformProp::Value<double>(PROP_LAST_UPDATE_TIME, "LastUpdateTime", framework::TYPE_DOUBLE, 0.0)});
    return meta;
}

namespace {
const bool s_registered = (CSampleRouterResults::GetMetaClassStatic(), true);
} // namespace

bool CSampleRouterResults::OnInit()
{
    GetDataStore().PlaceBlock(m_propertyBlock, sizeof m_propertyBlock);
    return CResult::OnInit();
}

CSampleRouterResults::~CSampleRouterResults()
{
    // The copies go before the storage they live in.
    GetDataStore().ReleaseBlock();
}

void CSampleRouterResults::Update(const kelvane::kelvane_1_bll::BgpResults_t& record, double tickTime)
{
    using framework::CPropertySlot;
    static const CPropertySlot updates(GetMetaClassStatic(), PROP_UPDATE_COUNT);
    static const CPropertySlot txOpen(GetMetaClassStatic(), PROP_TX_OPEN_COUNT);
    static const CPropertySlot rxOpen(GetMetaClassStatic(), PROP_RX_OPEN_COUNT);
    static const CPropertySlot txKeepAlive(GetMetaClassStatic(), PROP_TX_KEEP_ALIVE_COUNT);
    static const CPropertySlot txRoutes(GetMetaClassStatic(), PROP_TX_ADVERTISED_ROUTE_COUNT);
    static const CPropertySlot lastUpdate(GetMetaClassStatic(), PROP_LAST_UPDATE_TIME);
    Set(updates, GetU32(updates) + 1);
    Set(txOpen, Saturated(record.TxOpenCount));
    Set(rxOpen, Saturated(record.RxOpenCount));
    Set(txKeepAlive, Saturated(record.TxKeepAliveCount));
    Set(txRoutes, Saturated(record.TxAdvertisedRouteCount));
    Set(lastUpdate, tickTime);
}

} // namespace zel::sample
