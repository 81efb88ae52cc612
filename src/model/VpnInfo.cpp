#include "model/VpnInfo.h"

#include "core/VpnIdGroup.h"
#include "frame/FileLogger.h"
#include "frame/MetaClassBuilder.h"
#include "frame/ResourceIds.h"

namespace zel::kelvane {

namespace {

CFileLogger s_log("vorsand.kelvane");

constexpr RelationRow s_relations[] = {
    {.index = 1, .typeId = REL_VPN_ROUTING_DETAIL, .typeName = "VpnRoutingVorsandDetail",
     .srcClass = core::CVpnIdGroup::CLASS_ID, .srcClassRef = "core.VpnIdGroup", .dstClass = 0x0603A000,
     .dstClassRef = "VpnInfo", .name = "VpnRoutingVorsandDetail"},
    {.index = 2, .typeId = framework::RelationType::PARENT_CHILD, .typeName = "ParentChild",
     .srcClass = core::CVpnIdGroup::CLASS_ID, .srcClassRef = "core.VpnIdGroup", .dstClass = 0x0603A000,
     .dstClassRef = "VpnInfo", .name = "VpnInfoParent"},
};
constexpr ClassDef s_def{
    .cls = {.id = 0x0603A000, .name = "VpnInfo", .baseClass = "framework.Scriptable", .canCreate = false,
            .idlMapped = "na"},
    .relations = s_relations,
};

} // namespace

KELVANE_DEFINE_ABSTRACT_META_CLASS(CVpnInfo, framework::CScriptable, s_def)

bool CVpnInfo::OnCreateDefaultChild()
{
    framework::CScriptable* parent = GetParent();
    if (!parent || !parent->IsTypeOf(core::CVpnIdGroup::CLASS_ID))
        return true;
    if (!parent->AddObject(*this, framework::RelationType(REL_VPN_ROUTING_DETAIL), true, nullptr)) {
        KELVANE_LOG(s_log, framework::LOG_WARN,
                    "VPN information " << GetObjectHandle() << " could not be added to VPN id group "
                                       << parent->GetObjectHandle() << " under VpnRoutingVorsandDetail");
    }
    return true;
}

} // namespace zel::kelvane
