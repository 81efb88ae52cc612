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
    const auto [it, added] = m_verdicts.try_emplace(parent, false);
    if (added)
        it->second = Decide(parent);
    m_lastParent = parent;
    m_lastVerdict = it->second;
    return it->second;
}

bool CServingPortCheck::Decide(const framework::CScriptable* parent)
{
    if (parent == &m_port)
        return true;
    const auto* ownPort = dynamic_cast<const core::CPort*>(parent);
    if (const auto* router = dynamic_cast<const core::CRouter*>(parent))
        ownPort = router->GetAffiliatedPort();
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
