#include "mpls/MplsInterfacePort.h"

#include "core/CoreTypes.h"
#include "core/Port.h"
#include "framework/Exceptions.h"
#include "model/RouterConfig.h"

namespace zel::kelvane {

core::CPort& GetMplsInterfacePort(const CRouterConfig& session)
{
    const framework::CScriptable* rtr = session.GetParent();
    if (!rtr || !rtr->IsTypeOf(core::CORE_Router))
        throw framework::CZelLogicError(
            framework::FormatAssertion("Parent router not found", "rtr->IsTypeOf(CORE_Router)", __FILE__, __LINE__));
    auto* port = static_cast<core::CPort*>(
        rtr->GetObject(core::CORE_Port, framework::RelationType(core::REL_AFFILIATED_PORT)));
    ZEL_ASSERT(port, "Affiliated port not found");
    return *port;
}

} // namespace zel::kelvane
