#pragma once

#include <cstdint>

#include "frame/MetaClassPattern.h"
#include "framework/Scriptable.h"
#include "ilmsg/ResultRecords.h"

namespace zel::sample {

/// The statistics of one BGP router configuration, a child of it, updated by
/// each statistics notification that reports the configuration.
class CSampleRouterResults : public framework::CResult {
    KELVANE_DECLARE_META_CLASS_WITH_ID(0x07002000, SampleRouterResults)

    /// Statistics notifications that reported the configuration.
    static constexpr framework::PropId PROP_UPDATE_COUNT = CLASS_ID + 1;
    static constexpr framework::PropId PROP_TX_OPEN_COUNT = CLASS_ID + 2;
    static constexpr framework::PropId PROP_RX_OPEN_COUNT = CLASS_ID + 3;
    static constexpr framework::PropId PROP_TX_KEEP_ALIVE_COUNT = CLASS_ID + 4;
    static constexpr framework::PropId PROP_TX_ADVERTISED_ROUTE_COUNT = CLASS_ID + 5;
    /// Tick time of the last update, in seconds.
    static constexpr framework::PropId PROP_LAST_UPDATE_TIME = CLASS_ID + 6;

    /// The results object of the handle takes the counters of one record;
    /// counters past 32 bits saturate. False, with the sets after it not
    /// made, once a set's change delegates delete the object.
    static bool Update(framework::ObjectHandle results, const kelvane::kelvane_1_bll::BgpResults_t& record,
                       double tickTime);

protected:
    CSampleRouterResults() = default;
    ~CSampleRouterResults() override = default;
};

} // namespace zel::sample
