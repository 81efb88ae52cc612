#pragma once

#include "frame/Export.h"

namespace zel::framework {
class CCommand;
}

namespace zel::kelvane {

/// Marks where a routing flap begins and ends in the active project's event
/// log ("Event <name> Begins" / "Event <name> Ends").
class KELVANE_EXPORT CCommandMarkerHelper {
public:
    static CCommandMarkerHelper& Instance();

    /// The command does not change where or what is written.
    void MarkFlapBegin(framework::CCommand* command, const char* flapName);
    void MarkFlapEnd(framework::CCommand* command, const char* flapName);

protected:
    CCommandMarkerHelper() = default;
    virtual ~CCommandMarkerHelper() = default;
};

} // namespace zel::kelvane
