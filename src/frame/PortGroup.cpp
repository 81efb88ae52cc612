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
    return dynamic_cast<const core::CPhysicalPort*>(port.GetObject(
        core::CPhysicalPort::CLASS_ID, framework::RelationType(core::REL_PHYSICAL_PORT, framework::RelationType::BACKWARD)));
}

const core::CPhysicalPortGroup* GroupOf(const core::CPhysicalPort& physicalPort)
{
    return dynamic_cast<const core::CPhysicalPortGroup*>(physicalPort.GetParent());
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
    ZEL_ASSERT(physicalPort, noPhysicalPort);
    const core::CPhysicalPortGroup* group = GroupOf(*physicalPort);
    ZEL_ASSERT(group, noGroup);
    return *group;
}

} // namespace zel::kelvane
