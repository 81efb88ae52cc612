/*
 * Registers the core relation types with the relation manager once, at library load, through a
 * static initialiser. Each new type is tagged with its name and id.
 */
#include "core/CoreTypes.h"

#include "framework/Scriptable.h"

namespace zel::core {

namespace {

/// Registers the relation types of the test-object model with the framework, once, at load.
void RegisterCoreRelationTypes()
{
    struct Row {
        uint32_t id;
        const char* name;
    };
    static constexpr Row s_types[] = {
        {REL_PHYSICAL_PORT, "PhysicalLogical"}, {REL_AFFILIATED_PORT, "AffiliationPort"},
        {REL_ROUTER_INTERFACE, "ContainedInterface"}, {REL_USES_IF, "UsesIf"},
        {REL_STACKED_ON, "StackedOnEndpoint"},  {REL_PRIMARY_IF, "PrimaryIf"},
        {REL_AFFILIATED_ROUTER, "AffiliatedRouter"},
        {REL_VPN_SITE_INFO, "MemberOfVpnSite"},
    };
    framework::CRelationManager& manager = framework::CRelationManager::Instance();
    for (const Row& row : s_types) {
        // An id the manager already knows keeps its existing registration.
        if (manager.FindRelationType(row.id))
            continue;
        framework::MetaInfo tags;
        tags.AddTag("name", row.name);
        tags.AddTag("id", std::to_string(row.id));
        manager.RegisterRelationType(tags, row.id, row.name);
    }
}

const bool s_registered = (RegisterCoreRelationTypes(), true);

} // namespace

} // namespace zel::core
