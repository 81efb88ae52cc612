/*
 * Registers the PhysicalPort meta class and lets a physical port find its logical port through
 * REL_PHYSICAL_PORT and its group through its parent.
 */
#include "core/PhysicalPort.h"

#include "core/PhysicalPortGroup.h"
#include "core/Port.h"
#include "framework/PlatformMeta.h"

namespace zel::core {

const framework::CMetaClass& CPhysicalPort::GetMetaClassStatic()
{
    static const framework::CMetaClass& meta = framework::BuildPlatformMetaClass(
        CLASS_ID, "PhysicalPort", &CScriptable::GetMetaClassStatic(), &framework::CreatePlatformObject<CPhysicalPort>,
        &framework::DestroyPlatformObject, {});
    return meta;
}

CPort* CPhysicalPort::GetPort() const
{
    // dynamic_cast yields null when the related object is not a CPort.
    return dynamic_cast<CPort*>(GetObject(CPort::CLASS_ID, framework::RelationType(REL_PHYSICAL_PORT)));
}

CPhysicalPortGroup* CPhysicalPort::GetPortGroup() const
{
    // Null when there is no parent or the parent is not a CPhysicalPortGroup.
    return dynamic_cast<CPhysicalPortGroup*>(GetParent());
}

namespace {
const bool s_registered = (CPhysicalPort::GetMetaClassStatic(), true);
} // namespace

} // namespace zel::core
