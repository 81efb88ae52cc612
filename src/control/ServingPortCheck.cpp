#include "ServingPortCheck.h"

#include "core/Port.h"
#include "core/Router.h"
#include "frame/PortGroup.h"
#include "model/RouterConfig.h"

namespace zel::kelvane {

bool CServingPortCheck::Serves(const CRouterConfig& config)
{
    const framework::CScriptable* parent = config.GetParent();
    if (parent == m_lastParent && parent)
        return m_lastVerdict;
    // The table is only filled once the parent changes: most notifications
    // name the configurations of one parent.
    if (m_lastParent)
        m_verdicts.try_emplace(m_lastParent, m_lastVerdict);
    const auto known = m_verdicts.find(parent);
    m_lastVerdict = known != m_verdicts.end() ? known->second : Decide(parent);
    m_lastParent = parent;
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
    const auto [it, added] = m_portVerdicts.try_emplace(ownPort, false);
    if (added)
        it->second = SharesGroup(*ownPort);
    return it->second;
}

bool CServingPortCheck::SharesGroup(const core::CPort& ownPort) const
{
    const core::CPhysicalPortGroup* group = FindPortGroup(m_port);
    return group && group == FindPortGroup(ownPort);
}

} // namespace zel::kelvane
