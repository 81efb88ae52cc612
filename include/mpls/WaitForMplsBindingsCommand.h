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
/// to the traffic generators.
class KELVANE_EXPORT CWaitForMplsBindingsCommand : public framework::CCommand {
    KELVANE_DECLARE_META_CLASS(WaitForMplsBindingsCommand)

    static constexpr framework::PropId PROP_WAIT_TIMEOUT = CLASS_ID + 4;
    static constexpr framework::PropId PROP_UPDATE_PARTIAL = CLASS_ID + 5;

    uint32_t GetWaitTimeout() const { return GetU32(PROP_WAIT_TIMEOUT); }
    void SetWaitTimeout(uint32_t seconds) { Set(PROP_WAIT_TIMEOUT, seconds); }
    bool GetUpdatePartial() const { return GetBool(PROP_UPDATE_PARTIAL); }
    void SetUpdatePartial(bool partial) { Set(PROP_UPDATE_PARTIAL, partial); }

    /// Clears the cancel flag.
    bool DoReset() override;
    void DoRun() override;

protected:
    CWaitForMplsBindingsCommand() = default;
    ~CWaitForMplsBindingsCommand() override = default;
};

} // namespace zel::kelvane
