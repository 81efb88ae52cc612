/*
 * Decides whether a sending port serves a router configuration. GroupOf walks backward from the
 * port to its physical port and on to that port's group. BelongsToPort compares the sender with
 * the configuration's own port and, failing that, compares the groups of the two ports.
 */
#include "AsyncResultPortGroups.h"

#include "core/PhysicalPort.h"
#include "core/PhysicalPortGroup.h"
#include "core/Port.h"
#include "core/Router.h"
#include "model/RouterConfig.h"

namespace zel::kelvane {

const core::CPhysicalPortGroup* GroupOf(const core::CPort& port)
{
    const auto* physicalPort = dynamic_cast<const core::CPhysicalPort*>(port.GetObject(
        core::CPhysicalPort::CLASS_ID, framework::RelationType(core::REL_PHYSICAL_PORT, framework::RelationType::BACKWARD)));
    return physicalPort ? physicalPort->GetPortGroup() : nullptr;
}

bool BelongsToPort(const CRouterConfig& config, const core::CPort& port)
{
    const framework::CScriptable* parent = config.GetParent();
    if (parent == &port)
        return true;
    const auto* ownPort = dynamic_cast<const core::CPort*>(parent);
    if (const auto* router = dynamic_cast<const core::CRouter*>(parent))
        ownPort = router->GetAffiliatedPort();
    if (!ownPort)
        return false;
    if (ownPort == &port)
        return true;
    const core::CPhysicalPortGroup* group = GroupOf(port);
    // Two ports without a group never match here, because a null group is rejected before the
    // comparison.
    return group && group == GroupOf(*ownPort);
}

} // namespace zel::kelvane
