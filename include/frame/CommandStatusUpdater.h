#pragma once

#include "frame/Export.h"
#include "frame/StatusUpdater.h"

namespace zel::framework {
class CCommand;
}

namespace zel::kelvane {

/// Writes each status into a command's status text. Lives on the stack of
/// the command's run; its destruction empties the command's status.
class KELVANE_EXPORT CCommandStatusUpdater : public CStatusUpdater {
public:
    /// The command may be null: statuses are then only yielded and stamped.
    explicit CCommandStatusUpdater(framework::CCommand* command);
    /// Sets an empty status (so the command's status becomes empty).
    ~CCommandStatusUpdater() override;

protected:
    void SetStatusImpl() override;

private:
    framework::CCommand* m_command;
};

} // namespace zel::kelvane
