/*
 * Test helpers for route generation. Routers created here add each received route to a file-wide
 * creation-order list, and CollectBlocks later reads the same routes back port by port and router
 * by router. RecordCommandStatuses hooks a command's status property so every new status text is
 * appended to a second file-wide list. CTestWizard registers its meta class with three properties,
 * and for each parameter child it runs a real generator over the ports of its selected routers,
 * keeping the blocks in m_blocks. Both lists live until cleared, so a test must call
 * ClearCreationOrder or RecordCommandStatuses before reading them.
 */
#include "RouteGenTestSupport.h"

#include <algorithm>
#include <memory>
#include <ostream>

#include "core/Port.h"
#include "core/Router.h"
#include "frame/LiveObject.h"
#include "frame/MetaClassBuilder.h"
#include "frame/ResourceIds.h"
#include "routegen/RouteGenParams.h"
#include "routegen/WizRouteAssignment.h"

namespace zel::kelvane::test {

using namespace zel::framework;

namespace {

// Every CRecordingRouter::AddRoute appends here, across all generators, until ClearCreationOrder
// empties it.
std::vector<GenBlock> s_order;
std::vector<std::string> s_statuses;

// The changed object is cast to CCommand, so this may only be registered on commands; the property
// id is not used.
void RecordStatus(CScriptable* object, PropId)
{
    s_statuses.push_back(static_cast<CCommand*>(object)->GetStatus());
}

// Router data that knows its port and router index, so each route it receives can be turned into a
// GenBlock.
class CRecordingRouter : public CWizRouteGenRouterDataRouteList {
public:
    CRecordingRouter(int port, int router) : m_port(port), m_router(router) {}
    void AddRoute(const CWizRouteGenRouteData& route) override
    {
        // The base call keeps the route in the router's own list, which CollectBlocks reads; the
        // push after it records global arrival order.
        CWizRouteGenRouterDataRouteList::AddRoute(route);
        s_order.push_back(ToBlock(route));
    }
    GenBlock ToBlock(const CWizRouteGenRouteData& route) const
    {
        std::string address;
        // Any route type other than IPV4 is read as IPv6.
        if (route.GetType() == CWizRouteGenRouteData::IPV4)
            address = static_cast<const CWizRouteGenIpv4RouteData&>(route).m_address.ToString();
        else
            address = static_cast<const CWizRouteGenIpv6RouteData&>(route).m_address.ToString();
        return {m_port, m_router, address, route.m_prefixLength, route.m_count, route.m_step, route.m_usage};
    }

private:
    int m_port;
    int m_router;
};

// The offsets 5, 6 and 7 from CLASS_ID give the same ids the header's accessors use.
constexpr PropRow s_wizardProps[] = {
    {.id = CTestWizard::CLASS_ID + 5, .name = "Label", .type = PT::String, .def = "abc"},
    {.id = CTestWizard::CLASS_ID + 6, .name = "Level", .type = PT::U32, .def = "7"},
    {.id = CTestWizard::CLASS_ID + 7, .name = "NoDefault", .type = PT::U32, .def = ""},
};
constexpr ClassDef s_wizardDef{
    .cls = {.baseClass = "ProtocolRouteGenParams"},
    .props = s_wizardProps,
};

} // namespace

KELVANE_DEFINE_META_CLASS(CTestWizard, CProtocolRouteGenParams, s_wizardDef)

std::ostream& operator<<(std::ostream& out, const GenBlock& b)
{
    return out << "{port " << b.port << " router " << b.router << " " << b.address << "/" << b.prefixLength << " x"
               << b.count << " step " << b.step << " usage " << b.usage << "}";
}

// Routers are numbered from 0 within each port; a speeds vector shorter than routersPerPort leaves
// the later ports' speed unset.
void AddPorts(CWizRouteGenerator& generator, const std::vector<uint32_t>& routersPerPort,
              const std::vector<double>& speeds)
{
    for (size_t p = 0; p < routersPerPort.size(); ++p) {
        auto* port = new CWizRouteGenPortDataRouterList();
        if (p < speeds.size())
            port->SetBitsPerSec(speeds[p]);
        for (uint32_t r = 0; r < routersPerPort[p]; ++r)
            port->AddRouter(new CRecordingRouter(static_cast<int>(p), static_cast<int>(r)));
        generator.GetGenData()->AddPort(port);
    }
}

// The casts hold only for ports and routers built as AddPorts or GenerateRoutes build them.
std::vector<GenBlock> CollectBlocks(const CWizRouteGenerator& generator)
{
    std::vector<GenBlock> blocks;
    std::vector<CWizRouteGenPortData*> ports;
    generator.GetPorts(ports);
    for (CWizRouteGenPortData* port : ports) {
        auto* list = static_cast<CWizRouteGenPortDataRouterList*>(port);
        for (int r = 0; r < static_cast<int>(list->GetNumRouters()); ++r) {
            auto* router = static_cast<CRecordingRouter*>(list->GetRouterAt(r));
            for (const auto& route : router->GetRoutes())
                blocks.push_back(router->ToBlock(*route));
        }
    }
    return blocks;
}

// Earlier statuses are dropped before the delegate is registered.
void RecordCommandStatuses(CCommand& command)
{
    s_statuses.clear();
    command.RegisterPropertyChangeDelegate(
        CCommand::PROP_STATUS, OnModifiedDelegate(fastdelegate::FastDelegate2<CScriptable*, PropId>(&RecordStatus)));
}

std::vector<std::string>& RecordedStatuses()
{
    return s_statuses;
}

const std::vector<GenBlock>& CreationOrder()
{
    return s_order;
}

void ClearCreationOrder()
{
    s_order.clear();
}

void CTestWizard::GenerateRoutes()
{
    m_calls.push_back("GenerateRoutes");
    ScriptableVec routers;
    GetObjects(routers, core::CORE_Router, RelationType(REL_SELECTED_ROUTER));
    // One port of the run per affiliated port, in the order first seen.
    std::vector<core::CPort*> ports;
    std::vector<uint32_t> routersPerPort;
    for (CScriptable* object : routers) {
        core::CPort* port = static_cast<core::CRouter*>(object)->GetAffiliatedPort();
        // Ports are found by linear search: routers on ports A, B, A give ports {A, B} and counts
        // {2, 1}.
        auto it = std::find(ports.begin(), ports.end(), port);
        if (it == ports.end()) {
            ports.push_back(port);
            routersPerPort.push_back(1);
        } else {
            ++routersPerPort[static_cast<size_t>(it - ports.begin())];
        }
    }
    ScriptableVec paramsList;
    GetObjects(paramsList, CRouteGenParams::CLASS_ID);
    // The runs' statuses yield: this wizard and its parameters are kept by handle.
    const ObjectHandle self = GetObjectHandle();
    // Each parameter object is looked up again by handle, so one deleted by an earlier run is
    // skipped.
    for (ObjectHandle handle : HandlesOf(paramsList)) {
        auto* params = FindLiveObject<CRouteGenParams>(handle);
        if (!params)
            continue;
        CWizRouteGenerator generator;
        for (size_t p = 0; p < ports.size(); ++p) {
            CWizRouteGenPortDataRouterList* port = CreateWizRouteGenPortData(ports[p]);
            for (uint32_t r = 0; r < routersPerPort[p]; ++r)
                port->AddRouter(new CRecordingRouter(static_cast<int>(p), static_cast<int>(r)));
            generator.GetGenData()->AddPort(port);
        }
        params->InitWizRouteGeneratorParams(&generator);
        // The assignment must stay alive through GenerateRoutes; it is destroyed at the end of
        // each iteration.
        std::unique_ptr<CWizRouteAssignment> assignment(CreateRouteAssignment(&generator, params));
        generator.GenerateRoutes();
        // Deleting the wizard during a run stops at once, before m_blocks is touched.
        if (!FindLiveObject<CTestWizard>(self))
            return;
        for (const GenBlock& b : CollectBlocks(generator))
            m_blocks.push_back(b);
    }
}

} // namespace zel::kelvane::test
