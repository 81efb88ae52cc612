#include "ServingPortCheck.h"

#include "core/PhysicalPort.h"
#include "core/PhysicalPortGroup.h"
#include "core/Port.h"
#include "core/Router.h"
#include "model/RouterConfig.h"

namespace zel::kelvane {
namespace {

/// The physical port group of a port, or null.
const core::CPhysicalPortGroup* GroupOf(const core::CPort& port)
{
    const auto* physicalPort = dynamic_cast<const core::CPhysicalPort*>(port.GetObject(
        core::CPhysicalPort::CLASS_ID, framework::RelationType(core::REL_PHYSICAL_PORT, framework::RelationType::BACKWARD)));
    return physicalPort ? physicalPort->GetPortGroup() : nullptr;
}

} // namespace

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

bool CServingPortCheck::Decide(const framework::CScriptable* parent) const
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
    const core::CPhysicalPortGroup* group = GroupOf(m_port);
    return group && group == GroupOf(*ownPort);
}

} // namespace zel::kelvane
