#pragma once

#include <cstdint>

#include "framework/PlatformMeta.h"
#include "framework/Scriptable.h"
#include "ilmsg/ResultRecords.h"

namespace zel::sample {

/// The statistics of one BGP router configuration, a child of it, updated by
/// each statistics notification that reports the configuration.
class CSampleRouterResults : public framework::CResult {
public:
    static constexpr framework::ClassId CLASS_ID = 0x07002000;
    /// Statistics notifications that reported the configuration.
    static constexpr framework::PropId PROP_UPDATE_COUNT = CLASS_ID + 1;
    static constexpr framework::PropId PROP_TX_OPEN_COUNT = CLASS_ID + 2;
    static constexpr framework::PropId PROP_RX_OPEN_COUNT = CLASS_ID + 3;
    static constexpr framework::PropId PROP_TX_KEEP_ALIVE_COUNT = CLASS_ID + 4;
    static constexpr framework::PropId PROP_TX_ADVERTISED_ROUTE_COUNT = CLASS_ID + 5;
    /// Tick time of the last update, in seconds.
    static constexpr framework::PropId PROP_LAST_UPDATE_TIME = CLASS_ID + 6;

    static const framework::CMetaClass& GetMetaClassStatic();
    const framework::CMetaClass& GetMetaClass() const override { return GetMetaClassStatic(); }

    /// Takes the counters of one record; counters past 32 bits saturate.
    void Update(const kelvane::kelvane_1_bll::BgpResults_t& record, double tickTime);

    bool OnInit() override;
    ~CSampleRouterResults() override;

protected:
    ZEL_PLATFORM_CREATABLE;
    CSampleRouterResults() = default;

private:
    /// Room for the block of the object's property copies (the name and the
    /// six values): every update writes the values, so the block is held
    /// here rather than allocated apart. Were it short, the block is
    /// allocated as for any object.
    alignas(void*) unsigned char m_propertyBlock[256];
};

} // namespace zel::sample
