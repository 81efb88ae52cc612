#include "ServingPortCheck.h"

#include "core/Port.h"
#include "core/Router.h"
#include "frame/PortGroup.h"
#include "model/RouterConfig.h"

namespace zel::kelvane {

bool CServingPortCheck::Serves(const CRouterConfig& config)
{
    // Entries come in runs of one parent's configurations: the last parent's
    // verdict is the one asked for again.
    const framework::CScriptable* parent = config.GetParent();
    if (!parent || parent != m_lastParent) {
        m_lastVerdict = Decide(parent);
        m_lastParent = parent;
    }
    return m_lastVerdict;
}

bool CServingPortCheck::Decide(const framework::CScriptable* parent)
{
    if (parent == &m_port)
        return true;
    if (!parent)
        return false;
    // The meta class names the class: cheaper than dynamic casts.
    const core::CPort* ownPort = nullptr;
    if (parent->IsTypeOf(core::CPort::CLASS_ID))
        ownPort = static_cast<const core::CPort*>(parent);
    else if (parent->IsTypeOf(core::CRouter::CLASS_ID))
        ownPort = static_cast<const core::CRouter*>(parent)->GetAffiliatedPort();
    if (!ownPort)
        return false;
    if (ownPort == &m_port)
        return true;
    return m_portVerdicts.Get(ownPort, [this](const core::CPort* port) { return SharesGroup(*port); });
}

bool CServingPortCheck::SharesGroup(const core::CPort& ownPort) const
{
    const core::CPhysicalPortGroup* group = FindPortGroup(m_port);
    return group && group == FindPortGroup(ownPort);
}

} // namespace zel::kelvane
