#pragma once

#include "core/CoreTypes.h"
#include "framework/Command.h"

namespace zel::core {

/// Base of the commands that wait: a wait time in seconds and a stop request.
class CWaitCommand : public framework::CCommand {
    ZEL_CORE_META_CLASS(CORE_WaitCommand)
public:
    static constexpr framework::PropId PROP_WAIT_TIME = 0x01090001;

    /// Seconds; 0 waits without limit. Default 30.
    double GetWaitTime() const { return GetDouble(PROP_WAIT_TIME); }
    void SetWaitTime(double seconds) { Set(PROP_WAIT_TIME, seconds); }

    /// Asks a running wait to stop at its next sample.
    virtual void OnStop() { SetProgressCancelled(true); }

protected:
    CWaitCommand() = default;
};

} // namespace zel::core
