#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frame/Export.h"
#include "frame/MetaClassPattern.h"
#include "frame/StatusUpdaterProxy.h"
#include "framework/Logger.h"

namespace zel::core {
class CIpv4If;
class CIpv6If;
class CNetworkBlock;
class CPort;
class CRouter;
} // namespace zel::core

namespace zel::kelvane {

class CRouteGenParams;
class CRouteParams;
class CWizRouteAssignment;
class CWizRouteGenPortDataRouterList;
class CWizRouteGenRouteData;
class CWizRouteGenerator;

/// The base of every protocol's route-generation wizard: selected routers,
/// one topology description and route-generation parameter children, a
/// status proxy through which long operations report progress, and the
/// services a wizard's GenerateRoutes needs.
class KELVANE_EXPORT CProtocolRouteGenParams : public framework::CScriptable {
    KELVANE_DECLARE_META_CLASS(ProtocolRouteGenParams)

    static constexpr framework::PropId REL_PARENT_PROJECT = CLASS_ID + 1;
    static constexpr framework::PropId REL_WIZARD_SELECTED_ROUTER = CLASS_ID + 2;
    static constexpr framework::PropId REL_TOPOLOGY_GEN_PARAMS = CLASS_ID + 3;
    static constexpr framework::PropId REL_ROUTE_GEN_PARAMS = CLASS_ID + 4;

    /// Deletes every child and sets each property with a non-empty default
    /// back to it.
    virtual void SetDefaults();
    /// Creates the wizard's routes on the selected routers. Its progress
    /// reports yield, so other tasks may delete this wizard, its parameter
    /// children or its routers while it runs: an implementation keeps their
    /// handles, looks them up again after each generator run, skips a
    /// parameter child that is gone and returns at once when the wizard is
    /// gone (the apply command then fails as for a wrong handle).
    virtual void GenerateRoutes() = 0;
    /// Deletes the routes an earlier run created; the same holds for its
    /// reports (DeleteObjects).
    virtual void DeleteRoutes() = 0;
    /// True unless a wizard knows better.
    virtual bool RoutesExist();
    virtual std::string DeleteRoutesPromptString();
    virtual std::string GetSummaryInformation();

    CStatusUpdaterProxy* GetStatusUpdater() const { return &m_statusUpdater; }

    /// A new port of a generation run, weighted by the port's speed. The
    /// caller's until it adds it to a generator's data set
    /// (CWizRouteGenerator::GetGenData()->AddPort), which owns it from then
    /// on and frees it, with the routers added to it, with the generator.
    CWizRouteGenPortDataRouterList* CreateWizRouteGenPortData(core::CPort* port) const;
    /// The speed of the port's PHY; 100.0 without a port, a PHY or a speed.
    double GetBitsPerSec(core::CPort* port) const;
    /// Writes a block's prefix length, count, step and first address into a
    /// network block of its family; logs and skips one of another family.
    void SetNetworkBlock(const CWizRouteGenRouteData* route, core::CNetworkBlock* block) const;
    /// Fills the route-block object's network block and sets its route category.
    void SetRouteParams(const CWizRouteGenRouteData* route, CRouteParams* routeParams) const;

protected:
    CProtocolRouteGenParams() = default;
    ~CProtocolRouteGenParams() override = default;

    /// The address-family route assignment of `params` for the generator,
    /// owned by the caller, or null for parameters of neither family. Call
    /// after `params->InitWizRouteGeneratorParams(generator)`.
    CWizRouteAssignment* CreateRouteAssignment(CWizRouteGenerator* generator, CRouteGenParams* params) const;
    /// Whether the router has an interface of the parameters' family.
    bool IsSupportedRouteType(core::CRouter* router, CRouteGenParams* params) const;
    /// Replaces the topology child by a tree topology with its defaults.
    void CreateDefaultTopology();
    void DeleteTopology();
    /// Deletes, on every selected router, the objects of `classIds` under the
    /// router's child of `parentClass`, reporting progress. The reports yield
    /// and the deletions run deletion delegates: a router or object deleted
    /// meanwhile is skipped, and the call ends when the wizard itself is
    /// deleted, so the caller looks the wizard up again (by its handle)
    /// before it touches it after the call.
    void DeleteObjects(const std::string& name, uint32_t parentClass, const std::vector<uint32_t>& classIds,
                       framework::BLLLogger* logger);
    /// Whether any selected router's child of `parentClass` has a child of `classIds`.
    bool ObjectsExist(uint32_t parentClass, const std::vector<uint32_t>& classIds);

private:
    void GetSelectedRouters(framework::ScriptableVec& routers) const;

    mutable CStatusUpdaterProxy m_statusUpdater;
};

/// The router's first IPv4 interface, or null.
KELVANE_EXPORT core::CIpv4If* GetRouterIpv4If(core::CRouter* router);
/// The router's first IPv6 interface with an address that is not link-local, or null.
KELVANE_EXPORT core::CIpv6If* GetRouterIpv6If(core::CRouter* router);
/// The router's first IPv6 interface with a link-local address, or null.
KELVANE_EXPORT core::CIpv6If* GetRouterIpv6LinkLocalIf(core::CRouter* router);

} // namespace zel::kelvane
