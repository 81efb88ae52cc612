/*
 * Forwards a status text to a command when the command is not null, and sets an empty status on
 * destruction.
 */
#include "frame/CommandStatusUpdater.h"

#include "framework/Command.h"

namespace zel::kelvane {

CCommandStatusUpdater::CCommandStatusUpdater(framework::CCommand* command) : m_command(command) {}

CCommandStatusUpdater::~CCommandStatusUpdater() { SetStatus(""); }

void CCommandStatusUpdater::SetStatusImpl()
{
    if (m_command)
        m_command->SetStatus(StatusToString());
}

} // namespace zel::kelvane
