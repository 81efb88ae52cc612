/*
 * Defines the abstract protocol route-generation wizard and the helpers route generation calls on
 * it. Its relations are the parent project, the selected routers, at most one topology parameters
 * child, and route parameters children. For each IPv4 or IPv6 route parameters object it builds a
 * matching assignment. It checks that a router has a suitable interface, and writes each generated
 * route into the network block of a route parameters object. Defaulting and deletion re-find the
 * wizard by handle after each step, because property sets, status updates and deletions run
 * delegates that may delete it.
 */
#include "routegen/ProtocolRouteGenParams.h"

#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/Ipv4If.h"
#include "core/Ipv6If.h"
#include "core/NetworkBlock.h"
#include "core/Phy.h"
#include "core/Port.h"
#include "core/Router.h"
#include "frame/FileLogger.h"
#include "frame/LiveObject.h"
#include "frame/MetaClassBuilder.h"
#include "frame/ResourceIds.h"
#include "model/RouteParams.h"
#include "routegen/Ipv4RouteGenParams.h"
#include "routegen/Ipv6RouteGenParams.h"
#include "routegen/WizRouteAssignmentIpv4.h"
#include "routegen/WizRouteAssignmentIpv6.h"
#include "routegen/WizRouteGenIpv4RouteData.h"
#include "routegen/WizRouteGenIpv6RouteData.h"
#include "routegen/WizRouteGenPortDataRouterList.h"
#include "routegen/WizRouteGenerator.h"

namespace zel::kelvane {
namespace {

using framework::CScriptable;
using framework::RelationType;
using framework::ScriptableVec;

CFileLogger s_log("vorsand.routing.kelvane");

constexpr framework::ClassId TOPOLOGY_GEN_PARAMS = KELVANE_TopologyGenParams;
constexpr framework::ClassId TREE_TOPOLOGY_GEN_PARAMS = KELVANE_TreeTopologyGenParams;

// Values of the route blocks' EnumRouteCategory.
constexpr uint8_t ROUTE_CATEGORY_PRIMARY = 1;
constexpr uint8_t ROUTE_CATEGORY_SECONDARY = 2;
constexpr uint8_t ROUTE_CATEGORY_UNIQUE = 3;

// Only the topology relation is capped, at one child. The selected-router relation uses its own
// type id, REL_SELECTED_ROUTER, which GetSelectedRouters follows.
constexpr RelationRow s_relations[] = {
    {.id = CProtocolRouteGenParams::REL_PARENT_PROJECT, .typeId = 1, .typeName = "ParentChild", .srcClass = 0x00003000,
     .srcClassRef = "framework.Project",
     .dstClass = CProtocolRouteGenParams::CLASS_ID, .dstClassRef = "ProtocolRouteGenParams", .name = "ParentProject"},
    {.id = CProtocolRouteGenParams::REL_WIZARD_SELECTED_ROUTER, .typeId = REL_SELECTED_ROUTER,
     .typeName = "SelectedRouterRelation", .srcClass = CProtocolRouteGenParams::CLASS_ID,
     .srcClassRef = "ProtocolRouteGenParams", .dstClass = core::CRouter::CLASS_ID, .dstClassRef = "core.Router",
     .name = "SelectedRouter"},
    {.id = CProtocolRouteGenParams::REL_TOPOLOGY_GEN_PARAMS, .typeId = 1, .typeName = "ParentChild",
     .srcClass = CProtocolRouteGenParams::CLASS_ID, .srcClassRef = "ProtocolRouteGenParams",
     .dstClass = TOPOLOGY_GEN_PARAMS, .dstClassRef = "TopologyGenParams", .name = "TopologyGenParams", .maxOccurs = 1},
    {.id = CProtocolRouteGenParams::REL_ROUTE_GEN_PARAMS, .typeId = 1, .typeName = "ParentChild",
     .srcClass = CProtocolRouteGenParams::CLASS_ID, .srcClassRef = "ProtocolRouteGenParams",
     .dstClass = KELVANE_RouteGenParams, .dstClassRef = "RouteGenParams", .name = "RouteGenParams"},
};

constexpr ClassDef s_def{
    .relations = s_relations,
};

/// The interfaces of a router of one class, in the model's order.
ScriptableVec RouterInterfaces(core::CRouter* router, framework::ClassId classId)
{
    ScriptableVec interfaces;
    // A null router yields an empty list, so the interface getters below return null for it.
    if (router)
        router->GetObjects(interfaces, classId, RelationType(core::REL_ROUTER_INTERFACE));
    return interfaces;
}

// Returns the first IPv6 interface, in model order, whose address is link-local exactly when
// linkLocal is true; null when none matches or the router is null.
core::CIpv6If* FindIpv6If(core::CRouter* router, bool linkLocal)
{
    for (CScriptable* object : RouterInterfaces(router, core::CIpv6If::CLASS_ID)) {
        auto* ipv6 = static_cast<core::CIpv6If*>(object);
        if (ipv6->GetAddress().IsLinkLocalAddr() == linkLocal)
            return ipv6;
    }
    return nullptr;
}

// Returns false and leaves the block untouched when it is null or not a Block. The route is cast
// to RouteData unchecked, so the caller must choose RouteData from the route's type.
template <class Block, class RouteData>
bool FillNetworkBlock(const CWizRouteGenRouteData& route, core::CNetworkBlock* block)
{
    if (!block || !block->IsTypeOf(Block::CLASS_ID))
        return false;
    auto* typed = static_cast<Block*>(block);
    const auto& data = static_cast<const RouteData&>(route);
    typed->SetPrefixLength(data.m_prefixLength);
    typed->SetNetworkCount(data.m_count);
    typed->SetAddrIncrement(data.m_step);
    // Clearing first leaves the route's address as the block's only start address.
    typed->GetStartIpList().Clear();
    typed->GetStartIpList().Add(data.m_address);
    return true;
}

} // namespace

KELVANE_DEFINE_ABSTRACT_META_CLASS(CProtocolRouteGenParams, framework::CScriptable, s_def)

void CProtocolRouteGenParams::SetDefaults()
{
    // Each set runs the property's change delegates, which may delete this
    // wizard: the defaults are listed first, and the wizard is looked up
    // again before each set.
    const framework::ObjectHandle self = GetObjectHandle();
    // Defaults are collected as pairs before any set runs; only properties with a non-empty
    // default tag are included.
    std::vector<std::pair<framework::PropId, std::string>> defaults;
    for (const framework::CMetaProperty* meta : GetMetaClass().GetAllProperties()) {
        std::string def = meta->GetMetaInfo().tagInfo.GetTag("default");
        if (!def.empty())
            defaults.emplace_back(meta->GetPropertyId(), std::move(def));
    }
    // MarkChildDelete is called on this before the first set, while the wizard is still known to
    // be live.
    MarkChildDelete(true, true);
    for (const auto& [id, def] : defaults) {
        // If a delegate deleted the wizard, the remaining defaults are dropped.
        CProtocolRouteGenParams* wizard = FindLiveObject<CProtocolRouteGenParams>(self);
        if (!wizard)
            return;
        wizard->Set(id, def);
    }
}

bool CProtocolRouteGenParams::RoutesExist()
{
    // Reports routes as present whatever the selected routers hold.
    return true;
}

std::string CProtocolRouteGenParams::DeleteRoutesPromptString()
{
    return "Delete existing routes on selected routers?";
}

std::string CProtocolRouteGenParams::GetSummaryInformation()
{
    return {};
}

CWizRouteGenPortDataRouterList* CProtocolRouteGenParams::CreateWizRouteGenPortData(core::CPort* port) const
{
    // The object is made with new and returned raw, so the caller owns it.
    auto* data = new CWizRouteGenPortDataRouterList();
    data->SetBitsPerSec(GetBitsPerSec(port));
    return data;
}

double CProtocolRouteGenParams::GetBitsPerSec(core::CPort* port) const
{
    // 100.0 is returned for a null port, for a port without a phy, and for a phy that reports 0
    // bits per second.
    if (!port)
        return 100.0;
    auto* phy = static_cast<core::CPhy*>(port->GetObject(core::CPhy::CLASS_ID, RelationType(core::REL_PORT_PHY)));
    if (!phy)
        return 100.0;
    const double speed = phy->GetSpeedInBitsPerSec();
    return speed == 0.0 ? 100.0 : speed;
}

void CProtocolRouteGenParams::SetNetworkBlock(const CWizRouteGenRouteData* route, core::CNetworkBlock* block) const
{
    // A route type other than IPV4 or IPV6 leaves the block unchanged and logs nothing.
    switch (route->GetType()) {
    case CWizRouteGenRouteData::IPV4:
        if (!FillNetworkBlock<core::CIpv4NetworkBlock, CWizRouteGenIpv4RouteData>(*route, block))
            KELVANE_LOG(s_log, framework::LOG_ERROR, "Error getting IPv4 Network Block");
        return;
    case CWizRouteGenRouteData::IPV6:
        if (!FillNetworkBlock<core::CIpv6NetworkBlock, CWizRouteGenIpv6RouteData>(*route, block))
            KELVANE_LOG(s_log, framework::LOG_ERROR, "Error getting IPv6 Network Block");
        return;
    }
}

void CProtocolRouteGenParams::SetRouteParams(const CWizRouteGenRouteData* route, CRouteParams* routeParams) const
{
    auto* block = static_cast<core::CNetworkBlock*>(routeParams->GetObject(core::CNetworkBlock::CLASS_ID));
    // Without a network block child nothing is set, not even the route category.
    if (!block) {
        KELVANE_LOG(s_log, framework::LOG_ERROR, "Error getting Network Block");
        return;
    }
    SetNetworkBlock(route, block);
    // A usage outside the three listed leaves the route category as it was.
    switch (route->m_usage) {
    case CWizRouteGenRouteData::UNIQUE: routeParams->SetRouteCategory(ROUTE_CATEGORY_UNIQUE); break;
    case CWizRouteGenRouteData::PRIMARY: routeParams->SetRouteCategory(ROUTE_CATEGORY_PRIMARY); break;
    case CWizRouteGenRouteData::SECONDARY: routeParams->SetRouteCategory(ROUTE_CATEGORY_SECONDARY); break;
    }
}

CWizRouteAssignment* CProtocolRouteGenParams::CreateRouteAssignment(CWizRouteGenerator* generator,
                                                                    CRouteGenParams* params) const
{
    // The unique_ptr frees the assignment if either generator setter throws. After release the
    // caller owns it, and the generator has only been handed a raw pointer.
    std::unique_ptr<CWizRouteAssignment> assignment;
    if (params && params->IsTypeOf(CIpv4RouteGenParams::CLASS_ID)) {
        const auto* v4 = static_cast<const CIpv4RouteGenParams*>(params);
        auto ipv4 = std::make_unique<CWizRouteAssignmentIpv4>(generator);
        ipv4->SetAddressRange(v4->GetIpAddrStart(), v4->GetIpAddrEnd(), true);
        assignment = std::move(ipv4);
    } else if (params && params->IsTypeOf(CIpv6RouteGenParams::CLASS_ID)) {
        const auto* v6 = static_cast<const CIpv6RouteGenParams*>(params);
        auto ipv6 = std::make_unique<CWizRouteAssignmentIpv6>(generator);
        ipv6->SetAddressRange(v6->GetIpAddrStart(), v6->GetIpAddrEnd());
        assignment = std::move(ipv6);
    } else {
        // Null params, or any other route parameters class, yields null and leaves the generator
        // untouched.
        return nullptr;
    }
    generator->SetRouteAssignment(assignment.get());
    generator->SetRouteParams(params);
    return assignment.release();
}

bool CProtocolRouteGenParams::IsSupportedRouteType(core::CRouter* router, CRouteGenParams* params) const
{
    // IPv4 needs an IPv4 interface, while IPv6 accepts either a global or a link-local IPv6
    // interface.
    if (params && params->IsTypeOf(CIpv4RouteGenParams::CLASS_ID))
        return GetRouterIpv4If(router) != nullptr;
    if (params && params->IsTypeOf(CIpv6RouteGenParams::CLASS_ID))
        return GetRouterIpv6If(router) != nullptr || GetRouterIpv6LinkLocalIf(router) != nullptr;
    return false;
}

void CProtocolRouteGenParams::DeleteTopology()
{
    ScriptableVec topologies;
    // Every topology child is marked for deletion, not only the first.
    GetObjects(topologies, TOPOLOGY_GEN_PARAMS);
    for (CScriptable* topology : topologies)
        topology->MarkDelete(true, true);
}

void CProtocolRouteGenParams::CreateDefaultTopology()
{
    // Existing topologies are marked for deletion before the tree topology is created as this
    // wizard's child.
    DeleteTopology();
    framework::CScriptableCreator().Create(TREE_TOPOLOGY_GEN_PARAMS, this);
}

void CProtocolRouteGenParams::GetSelectedRouters(ScriptableVec& routers) const
{
    GetObjects(routers, core::CRouter::CLASS_ID, RelationType(REL_SELECTED_ROUTER));
}

void CProtocolRouteGenParams::DeleteObjects(const std::string& name, uint32_t parentClass,
                                            const std::vector<uint32_t>& classIds, framework::BLLLogger* logger)
{
    // Each status yields and each deletion runs the deletion delegates: other
    // tasks may delete this wizard, its routers or the objects meanwhile. All
    // are kept by handle; once the wizard is gone, what it was asked to
    // delete is no longer its to delete, and the arguments may have gone
    // with it.
    const auto wizard = [self = GetObjectHandle()] { return FindLiveObject<CProtocolRouteGenParams>(self); };
    ScriptableVec routers;
    GetSelectedRouters(routers);
    // The routers are kept as handles, because their pointers may dangle once the status call
    // yields.
    const framework::HandleVec routerHandles = HandlesOf(routers);
    std::ostringstream text;
    text << "Deleting " << name << " for " << routers.size() << " routers.";
    m_statusUpdater.SetStatus(text.str());
    // The status is set before this check because SetStatus may yield; after a failed check
    // neither this nor the arguments are touched.
    if (!wizard())
        return;
    if (logger && logger->IsEnabledFor(framework::LOG_DEBUG))
        logger->Debug(text.str(), __FILE__, __LINE__);

    ScriptableVec doomed;
    // Only routers that are still live are searched, and a router without a parentClass child
    // contributes nothing.
    for (CScriptable* router : FindLiveObjects(routerHandles)) {
        CScriptable* parent = router->GetObject(parentClass);
        if (!parent)
            continue;
        for (uint32_t classId : classIds)
            parent->GetObjects(doomed, classId);
    }
    const framework::HandleVec doomedHandles = HandlesOf(doomed);
    // Progress counts every handle, found or not, so it reaches 100 at the last one; four handles
    // give 25, 50, 75 and 100. With no handles the loop never runs, so total 0 never divides.
    const double total = static_cast<double>(doomedHandles.size());
    size_t deleted = 0;
    for (framework::ObjectHandle handle : doomedHandles) {
        if (!wizard())
            return;
        if (CScriptable* object = FindLiveObject<CScriptable>(handle))
            object->MarkDelete(true, true);
        const double progress = static_cast<double>(++deleted) / total * 100.0;
        // The wizard is looked up again because the deletion may have removed it. A missing wizard
        // skips the status here and ends the loop at the next check.
        CProtocolRouteGenParams* live = wizard();
        if (live && live->m_statusUpdater.IsTimeForStatus(progress))
            live->m_statusUpdater.SetStatus("Deleting " + name, progress);
    }
}

bool CProtocolRouteGenParams::ObjectsExist(uint32_t parentClass, const std::vector<uint32_t>& classIds)
{
    ScriptableVec routers;
    GetSelectedRouters(routers);
    for (CScriptable* router : routers) {
        // Null entries in the router list are skipped.
        CScriptable* parent = router ? router->GetObject(parentClass) : nullptr;
        if (!parent)
            continue;
        // Returns true at the first router whose parentClass child has an object of any listed
        // class.
        for (uint32_t classId : classIds)
            if (parent->GetObject(classId))
                return true;
    }
    return false;
}

core::CIpv4If* GetRouterIpv4If(core::CRouter* router)
{
    // Returns the first IPv4 interface in model order, or null for a null router or a router
    // without one.
    const ScriptableVec interfaces = RouterInterfaces(router, core::CIpv4If::CLASS_ID);
    return interfaces.empty() ? nullptr : static_cast<core::CIpv4If*>(interfaces.front());
}

core::CIpv6If* GetRouterIpv6If(core::CRouter* router)
{
    return FindIpv6If(router, false);
}

core::CIpv6If* GetRouterIpv6LinkLocalIf(core::CRouter* router)
{
    return FindIpv6If(router, true);
}

} // namespace zel::kelvane
