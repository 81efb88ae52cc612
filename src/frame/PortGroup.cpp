/*
 * Finds the physical port group that a logical port belongs to. The port's backward physical-port
 * relation gives a physical port, and that port's parent is the group if it has the group class.
 * FindPortGroup returns null when either step finds nothing, while GetPortGroup asserts at each
 * step with the caller's message for that step.
 */
#include "frame/PortGroup.h"

#include "core/CoreTypes.h"
#include "core/PhysicalPort.h"
#include "core/PhysicalPortGroup.h"
#include "core/Port.h"
#include "framework/Exceptions.h"

namespace zel::kelvane {
namespace {

const core::CPhysicalPort* FindPhysicalPort(const core::CPort& port)
{
    // The look-up only yields objects of the physical port class.
    return static_cast<const core::CPhysicalPort*>(port.GetObject(
        core::CPhysicalPort::CLASS_ID, framework::RelationType(core::REL_PHYSICAL_PORT, framework::RelationType::BACKWARD)));
}

const core::CPhysicalPortGroup* GroupOf(const core::CPhysicalPort& physicalPort)
{
    const framework::CScriptable* parent = physicalPort.GetParent();
    // A parent of any other class counts as no group, so the static cast below only runs on an
    // object that reports the group class.
    return parent && parent->IsTypeOf(core::CPhysicalPortGroup::CLASS_ID)
               ? static_cast<const core::CPhysicalPortGroup*>(parent)
               : nullptr;
}

} // namespace

const core::CPhysicalPortGroup* FindPortGroup(const core::CPort& port)
{
    const core::CPhysicalPort* physicalPort = FindPhysicalPort(port);
    return physicalPort ? GroupOf(*physicalPort) : nullptr;
}

const core::CPhysicalPortGroup& GetPortGroup(const core::CPort& port, const char* noPhysicalPort, const char* noGroup)
{
    const core::CPhysicalPort* physicalPort = FindPhysicalPort(port);
    // Checked before GroupOf, which needs a physical port to dereference.
    ZEL_ASSERT(physicalPort, noPhysicalPort);
    const core::CPhysicalPortGroup* group = GroupOf(*physicalPort);
    ZEL_ASSERT(group, noGroup);
    return *group;
}

} // namespace zel::kelvane
