/*
 * Returns the port affiliated with the router that parents a router-config session. A missing or
 * non-router parent throws CZelLogicError, and a router without an affiliated port trips
 * ZEL_ASSERT.
 */
#include "mpls/MplsInterfacePort.h"

#include "core/CoreTypes.h"
#include "core/Port.h"
#include "core/Router.h"
#include "framework/Exceptions.h"
#include "model/RouterConfig.h"

namespace zel::kelvane {

core::CPort& GetMplsInterfacePort(const CRouterConfig& session)
{
    const framework::CScriptable* rtr = session.GetParent();
    if (!rtr || !rtr->IsTypeOf(core::CRouter::CLASS_ID))
        throw framework::CZelLogicError(
            framework::FormatAssertion("Parent router not found", "rtr->IsTypeOf(CORE_Router)", __FILE__, __LINE__));
    // The port is found through the router's affiliated-port relation.
    auto* port = static_cast<core::CPort*>(
        rtr->GetObject(core::CPort::CLASS_ID, framework::RelationType(core::REL_AFFILIATED_PORT)));
    ZEL_ASSERT(port, "Affiliated port not found");
    return *port;
}

} // namespace zel::kelvane
