#pragma once

#include <cstdint>

#include "frame/Export.h"
#include "frame/MetaClassPattern.h"
#include "framework/Command.h"

namespace zel::kelvane {

/// Waits, polling once per label-notification interval, until every
/// interface of the MPLS interface map is resolved and bound, the wait is
/// cancelled, or WaitTimeout (seconds, 0 = none) runs out. A time-out fails
/// the run unless UpdatePartial, which instead hands the unbound interfaces
/// to the traffic generators. The labels of the map and those resolved, as
/// its last check counted them, are its outputs.
class KELVANE_EXPORT CWaitForMplsBindingsCommand : public framework::CCommand {
    KELVANE_DECLARE_META_CLASS(WaitForMplsBindingsCommand)

    static constexpr framework::PropId PROP_WAIT_TIMEOUT = CLASS_ID + 4;
    static constexpr framework::PropId PROP_UPDATE_PARTIAL = CLASS_ID + 5;
    static constexpr framework::PropId PROP_RESOLVED_LABEL_COUNT = CLASS_ID + 6;
    static constexpr framework::PropId PROP_TOTAL_LABEL_COUNT = CLASS_ID + 7;

    uint32_t GetWaitTimeout() const { return GetU32(PROP_WAIT_TIMEOUT); }
    void SetWaitTimeout(uint32_t seconds) { Set(PROP_WAIT_TIMEOUT, seconds); }
    bool GetUpdatePartial() const { return GetBool(PROP_UPDATE_PARTIAL); }
    void SetUpdatePartial(bool partial) { Set(PROP_UPDATE_PARTIAL, partial); }
    uint32_t GetResolvedLabelCount() const { return GetU32(PROP_RESOLVED_LABEL_COUNT); }
    uint32_t GetTotalLabelCount() const { return GetU32(PROP_TOTAL_LABEL_COUNT); }

    /// Clears the cancel flag.
    bool DoReset() override;
    void DoRun() override;

protected:
    CWaitForMplsBindingsCommand() = default;
    ~CWaitForMplsBindingsCommand() override = default;
};

} // namespace zel::kelvane
