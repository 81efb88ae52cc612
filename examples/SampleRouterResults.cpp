#include "SampleRouterResults.h"

#include <algorithm>
#include <limits>

#include "frame/MetaClassBuilder.h"

namespace zel::sample {
namespace {

using kelvane::PT;

constexpr kelvane::PropRow s_props[] = {
    {.id = CSampleRouterResults::PROP_UPDATE_COUNT, .name = "UpdateCount", .type = PT::U32, .def = "0"},
    {.id = CSampleRouterResults::PROP_TX_OPEN_COUNT, .name = "TxOpenCount", .type = PT::U32, .def = "0"},
    {.id = CSampleRouterResults::PROP_RX_OPEN_COUNT, .name = "RxOpenCount", .type = PT::U32, .def = "0"},
    {.id = CSampleRouterResults::PROP_TX_KEEP_ALIVE_COUNT, .name = "TxKeepAliveCount", .type = PT::U32, .def = "0"},
    {.id = CSampleRouterResults::PROP_TX_ADVERTISED_ROUTE_COUNT, .name = "TxAdvertisedRouteCount", .type = PT::U32,
     .def = "0"},
    {.id = CSampleRouterResults::PROP_LAST_UPDATE_TIME, .name = "LastUpdateTime", .type = PT::Double, .def = "0"},
};
constexpr kelvane::ClassDef s_def{
    .cls = {.baseClass = "framework.Result"},
    .props = s_props,
};

uint32_t Saturated(uint64_t count)
{
    return static_cast<uint32_t>(std::min<uint64_t>(count, std::numeric_limits<uint32_t>::max()));
}

} // namespace

KELVANE_DEFINE_META_CLASS(CSampleRouterResults, framework::CResult, s_def)

void CSampleRouterResults::Update(const kelvane::kelvane_1_bll::BgpResults_t& record, double tickTime)
{
    Set(PROP_UPDATE_COUNT, GetU32(PROP_UPDATE_COUNT) + 1);
    Set(PROP_TX_OPEN_COUNT, Saturated(record.TxOpenCount));
    Set(PROP_RX_OPEN_COUNT, Saturated(record.RxOpenCount));
    Set(PROP_TX_KEEP_ALIVE_COUNT, Saturated(record.TxKeepAliveCount));
    Set(PROP_TX_ADVERTISED_ROUTE_COUNT, Saturated(record.TxAdvertisedRouteCount));
    Set(PROP_LAST_UPDATE_TIME, tickTime);
}

} // namespace zel::sample
