#pragma once

// Deletes a port as a user does when the port goes from the project with
// what hangs on it.

#include "core/PhysicalPort.h"
#include "core/Port.h"
#include "core/Router.h"
#include "framework/Scriptable.h"

namespace zel::test {

/// Marks deleted the routers affiliated with the port (their configurations
/// with them), the port's physical port and the port, and frees them.
inline void DeletePortWithItsRouters(core::CPort& port)
{
    framework::ScriptableVec routers;
    port.GetObjects(routers, core::CRouter::CLASS_ID,
                    framework::RelationType(core::REL_AFFILIATED_PORT, framework::RelationType::BACKWARD));
    for (framework::CScriptable* router : routers)
        router->MarkDelete();
    if (framework::CScriptable* physical = port.GetObject(
            core::CPhysicalPort::CLASS_ID,
            framework::RelationType(core::REL_PHYSICAL_PORT, framework::RelationType::BACKWARD)))
        physical->MarkDelete();
    port.MarkDelete();
    framework::CScriptable::PurgeDeleted();
}

} // namespace zel::test
