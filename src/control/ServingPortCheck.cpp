/*
 * Decides whether the port that sent a notification serves a router configuration. It finds the
 * configuration's own port through its parent, then compares that port with the sender directly or
 * through their physical port groups.
 */
#include "ServingPortCheck.h"

#include "core/Port.h"
#include "core/Router.h"
#include "frame/PortGroup.h"
#include "model/RouterConfig.h"

namespace zel::kelvane {

bool PortServes(const core::CPort& port, const CRouterConfig& config)
{
    const framework::CScriptable* parent = config.GetParent();
    if (!parent)
        return false;
    if (parent == &port)
        return true;
    const core::CPort* ownPort = nullptr;
    if (parent->IsTypeOf(core::CPort::CLASS_ID))
        ownPort = static_cast<const core::CPort*>(parent);
    else if (parent->IsTypeOf(core::CRouter::CLASS_ID))
        ownPort = static_cast<const core::CRouter*>(parent)->GetAffiliatedPort();
    if (!ownPort)
        return false;
    if (ownPort == &port)
        return true;
    // A null group never matches, even if both lookups return null, so two ports that have no
    // group are not treated as sharing one.
    const core::CPhysicalPortGroup* group = FindPortGroup(port);
    return group && group == FindPortGroup(*ownPort);
}

} // namespace zel::kelvane
