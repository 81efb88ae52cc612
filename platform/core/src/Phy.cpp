/*
 * Registers the Phy meta class, whose single property is speed in bits per second with a default
 * of 0.0. The same static initialisation registers the PortPhy relation type with the relation
 * manager.
 */
#include "core/Phy.h"

#include "framework/PlatformMeta.h"

namespace zel::core {

const framework::CMetaClass& CPhy::GetMetaClassStatic()
{
    static const framework::CMetaClass& meta = framework::BuildPlatformMetaClass(
        CLASS_ID, "Phy", &framework::CScriptable::GetMetaClassStatic(), &framework::CreatePlatformObject<CPhy>,
        &framework::DestroyPlatformObject,
        {framework::PlatformProp::Value<double>(PROP_SPEED_IN_BITS_PER_SEC, "SpeedInBitsPerSec", framework::TYPE_DOUBLE,
                                                0.0)});
    return meta;
}

namespace {

void RegisterPortPhyRelationType()
{
    framework::CRelationManager& manager = framework::CRelationManager::Instance();
    // The relation type is registered only if the manager does not already know REL_PORT_PHY, so a
    // second attempt does nothing.
    if (manager.FindRelationType(REL_PORT_PHY))
        return;
    framework::MetaInfo tags;
    tags.AddTag("name", "PortPhy");
    // The id tag holds the relation id as decimal text, the same id passed to
    // RegisterRelationType.
    tags.AddTag("id", std::to_string(REL_PORT_PHY));
    manager.RegisterRelationType(tags, REL_PORT_PHY, "PortPhy");
}

const bool s_registered = (CPhy::GetMetaClassStatic(), RegisterPortPhyRelationType(), true);

} // namespace

} // namespace zel::core
