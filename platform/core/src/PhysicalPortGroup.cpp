/*
 * Registers the PhysicalPortGroup meta class and reads the group's estimated reconfiguration time
 * per stack index.
 */
#include "core/PhysicalPortGroup.h"

#include "framework/PlatformMeta.h"

namespace zel::core {

const framework::CMetaClass& CPhysicalPortGroup::GetMetaClassStatic()
{
    static const framework::CMetaClass& meta = framework::BuildPlatformMetaClass(
        CLASS_ID, "PhysicalPortGroup", &CScriptable::GetMetaClassStatic(),
        &framework::CreatePlatformObject<CPhysicalPortGroup>, &framework::DestroyPlatformObject, {});
    return meta;
}

uint32_t CPhysicalPortGroup::GetEstimatedReconfigTime(int stackIndex) const
{
    auto it = m_estimatedReconfigTime.find(stackIndex);
    // find is used instead of operator[], so an index with no estimate reads as 0 without adding
    // an entry, and the method stays const.
    return it == m_estimatedReconfigTime.end() ? 0 : it->second;
}

namespace {
const bool s_registered = (CPhysicalPortGroup::GetMetaClassStatic(), true);
} // namespace

} // namespace zel::core
