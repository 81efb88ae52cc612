/*
 * Defines the abstract VPN information class and relates it to a VPN id group in two ways: as a
 * child, and through the VpnRoutingVorsandDetail relation. When the object is created as a default
 * child under a VPN id group, OnCreateDefaultChild also adds it to the group under that detail
 * relation. A failure there only logs a warning.
 */
#include "model/VpnInfo.h"

#include "core/VpnIdGroup.h"
#include "frame/FileLogger.h"
#include "frame/MetaClassBuilder.h"
#include "frame/ResourceIds.h"

namespace zel::kelvane {

namespace {

CFileLogger s_log("vorsand.kelvane");

// Both relations run from a VpnIdGroup source to a VpnInfo destination. One is the plain
// parent-child link and the other is the routing-detail link.
constexpr RelationRow s_relations[] = {
    {.id = CVpnInfo::REL_VPN_ROUTING_VORSAND_DETAIL, .typeId = REL_VPN_ROUTING_DETAIL,
     .typeName = "VpnRoutingVorsandDetail",
     .srcClass = core::CVpnIdGroup::CLASS_ID, .srcClassRef = "core.VpnIdGroup", .dstClass = CVpnInfo::CLASS_ID,
     .dstClassRef = "VpnInfo", .name = "VpnRoutingVorsandDetail"},
    {.id = CVpnInfo::REL_VPN_INFO_PARENT, .typeId = framework::RelationType::PARENT_CHILD, .typeName = "ParentChild",
     .srcClass = core::CVpnIdGroup::CLASS_ID, .srcClassRef = "core.VpnIdGroup", .dstClass = CVpnInfo::CLASS_ID,
     .dstClassRef = "VpnInfo", .name = "VpnInfoParent"},
};
constexpr ClassDef s_def{
    .cls = {.idlMapped = "na"},
    .relations = s_relations,
};

} // namespace

KELVANE_DEFINE_ABSTRACT_META_CLASS(CVpnInfo, framework::CScriptable, s_def)

bool CVpnInfo::OnCreateDefaultChild()
{
    framework::CScriptable* parent = GetParent();
    // With no parent, or a parent of another type, nothing is added, and the method still reports
    // success.
    if (!parent || !parent->IsTypeOf(core::CVpnIdGroup::CLASS_ID))
        return true;
    // A failed add is only logged. True is returned either way, so creation of the object carries
    // on.
    if (!parent->AddObject(*this, framework::RelationType(REL_VPN_ROUTING_DETAIL), true, nullptr)) {
        KELVANE_LOG(s_log, framework::LOG_WARN,
                    "VPN information " << GetObjectHandle() << " could not be added to VPN id group "
                                       << parent->GetObjectHandle() << " under VpnRoutingVorsandDetail");
    }
    return true;
}

} // namespace zel::kelvane
