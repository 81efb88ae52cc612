/*
 * Registers the BGP router results class with five 32-bit counters and a double timestamp, all
 * defaulting to zero. It also copies one statistics record into an existing results object. Update
 * computes every saturated value first. It then makes each property set on an object found again
 * by its handle, so a change delegate that deletes the object stops the sequence with false.
 */
#include "SampleRouterResults.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "frame/LiveObject.h"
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

// Clamps a 64-bit counter to the 32-bit property: 5000000000 becomes 4294967295, while 42 stays
// 42.
uint32_t Saturated(uint64_t count)
{
    return static_cast<uint32_t>(std::min<uint64_t>(count, std::numeric_limits<uint32_t>::max()));
}

} // namespace

KELVANE_DEFINE_META_CLASS(CSampleRouterResults, framework::CResult, s_def)

bool CSampleRouterResults::Update(framework::ObjectHandle results, const kelvane::kelvane_1_bll::BgpResults_t& record,
                                  double tickTime)
{
    // The values come from the record alone and are computed before any set, so a deletion partway
    // cannot affect what they read.
    const std::pair<framework::PropId, uint32_t> counters[] = {
        {PROP_TX_OPEN_COUNT, Saturated(record.TxOpenCount)},
        {PROP_RX_OPEN_COUNT, Saturated(record.RxOpenCount)},
        {PROP_TX_KEEP_ALIVE_COUNT, Saturated(record.TxKeepAliveCount)},
        {PROP_TX_ADVERTISED_ROUTE_COUNT, Saturated(record.TxAdvertisedRouteCount)},
    };
    // Each set runs the property's change delegates, which may delete the
    // object: it is found again by its handle before the next.
    CSampleRouterResults* object = kelvane::FindLiveObject<CSampleRouterResults>(results);
    if (!object)
        return false;
    // The update count rises by one per call, before the four counters; a deletion partway leaves
    // the earlier sets in place.
    object->Set(PROP_UPDATE_COUNT, object->GetU32(PROP_UPDATE_COUNT) + 1);
    for (const auto& [prop, value] : counters) {
        if (!(object = kelvane::FindLiveObject<CSampleRouterResults>(results)))
            return false;
        object->Set(prop, value);
    }
    if (!(object = kelvane::FindLiveObject<CSampleRouterResults>(results)))
        return false;
    // The timestamp changes only when every earlier set found the object alive.
    object->Set(PROP_LAST_UPDATE_TIME, tickTime);
    return true;
}

} // namespace zel::sample
