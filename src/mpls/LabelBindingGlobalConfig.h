#pragma once

#include <cstdint>

#include "frame/MetaClassPattern.h"

#define KELVANE_ENUM_LABEL_RESOLUTION_MODE(X) X(PER_SESSION_LABEL_RESOLUTION, 0) X(PER_PORT_LABEL_RESOLUTION, 1)

namespace zel::kelvane {

/// The project's settings of MPLS label resolution: the daemons' label
/// notification interval, the resolution mode, and AllowApply, the one-shot
/// switch by which the next apply takes the interval over.
class CLabelBindingGlobalConfig : public framework::CScriptable {
    KELVANE_DECLARE_META_CLASS(LabelBindingGlobalConfig)

    /// Values equal the daemon's label-resolution modes.
    KELVANE_ENUM(EnumLabelBindingResolutionMode, uint16_t, KELVANE_ENUM_LABEL_RESOLUTION_MODE)

    static constexpr framework::PropId REL_PARENT_PROJECT = CLASS_ID + 1;
    static constexpr framework::PropId PROP_SUBSCRIPTION_INTERVAL = CLASS_ID + 2;
    static constexpr framework::PropId PROP_LABEL_RESOLUTION_MODE = CLASS_ID + 3;
    static constexpr framework::PropId PROP_ALLOW_APPLY = CLASS_ID + 4;

    /// Seconds.
    uint16_t GetSubscriptionInterval() const { return GetU16(PROP_SUBSCRIPTION_INTERVAL); }
    void SetSubscriptionInterval(uint16_t seconds) { Set(PROP_SUBSCRIPTION_INTERVAL, seconds); }
    /// An EnumLabelBindingResolutionMode value.
    uint16_t GetLabelResolutionMode() const { return GetU16(PROP_LABEL_RESOLUTION_MODE); }
    void SetLabelResolutionMode(uint16_t mode) { Set(PROP_LABEL_RESOLUTION_MODE, mode); }
    bool GetAllowApply() const { return GetBool(PROP_ALLOW_APPLY); }
    void SetAllowApply(bool allow) { Set(PROP_ALLOW_APPLY, allow); }

protected:
    CLabelBindingGlobalConfig() = default;
    ~CLabelBindingGlobalConfig() override = default;
};

} // namespace zel::kelvane
