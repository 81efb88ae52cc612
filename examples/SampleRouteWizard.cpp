#include "SampleRouteWizard.h"

#include <algorithm>
#include <memory>
#include <sstream>
#include <unordered_map>
#include <vector>

#include "SampleRouteAssignmentIpv4.h"
#include "core/CoreTypes.h"
#include "core/Router.h"
#include "frame/LiveObject.h"
#include "frame/MetaClassBuilder.h"
#include "frame/ResourceIds.h"
#include "routegen/Ipv4RouteGenParams.h"
#include "routegen/Ipv6RouteGenParams.h"
#include "routegen/RouteGenParams.h"
#include "routegen/WizRouteAssignmentIpv6.h"
#include "routegen/WizRouteGenData.h"
#include "routegen/WizRouteGenIpv4RouteData.h"
#include "routegen/WizRouteGenIpv6RouteData.h"
#include "routegen/WizRouteGenPortDataRouterList.h"
#include "routegen/WizRouteGenRouterData.h"
#include "routegen/WizRouteGenerator.h"

namespace zel::sample {
namespace {

const common::CIpAddress OWN_IPV4_FIRST(0x01000000);
const common::CIpAddress OWN_IPV4_LAST(0x0100FFFF);

common::CIpv6Address Ipv6(const char* text)
{
    common::CIpv6Address address;
    address.CopyFromString(text);
    return address;
}

/// Route data and route assignments are plain classes, not framework objects:
/// a dynamic_cast tells them apart.
std::string BlockText(const kelvane::CWizRouteGenRouteData& route)
{
    std::string address;
    if (const auto* v4 = dynamic_cast<const kelvane::CWizRouteGenIpv4RouteData*>(&route))
        address = v4->m_address.ToString();
    else if (const auto* v6 = dynamic_cast<const kelvane::CWizRouteGenIpv6RouteData*>(&route))
        address = v6->m_address.ToString();
    return address + "/" + std::to_string(route.m_prefixLength);
}

constexpr kelvane::ClassDef s_def{
    .cls = {.baseClass = kelvane::CProtocolRouteGenParams::META_NAME},
};

/// What a run of the generator gave the wizard's routers: the blocks, their
/// routes, and per family the first block in router order.
struct BlockTally {
    static constexpr size_t NO_ROUTER = static_cast<size_t>(-1);

    struct First {
        size_t router = NO_ROUTER;
        std::string text;
    };

    uint32_t blocks = 0;
    uint64_t routes = 0;
    First ipv4;
    First ipv6;
};

/// A router that adds its blocks to the tally instead of keeping copies.
class CTallyRouter : public kelvane::CWizRouteGenRouterData {
public:
    CTallyRouter(BlockTally& tally, size_t index) : m_tally(tally), m_index(index) {}

    void AddRoute(const kelvane::CWizRouteGenRouteData& route) override
    {
        ++m_tally.blocks;
        m_tally.routes += route.m_count;
        BlockTally::First& first =
            route.GetType() == kelvane::CWizRouteGenRouteData::IPV4 ? m_tally.ipv4 : m_tally.ipv6;
        // A later block of the same router never replaces its earlier one.
        if (m_index < first.router) {
            first.router = m_index;
            first.text = BlockText(route);
        }
    }

private:
    BlockTally& m_tally;
    size_t m_index;
};

} // namespace

KELVANE_DEFINE_META_CLASS(CSampleRouteWizard, kelvane::CProtocolRouteGenParams, s_def)

struct CSampleRouteWizard::Run {
    BlockTally tally;
    kelvane::CWizRouteGenerator generator;
};

void CSampleRouteWizard::GenerateRoutes()
{
    DeleteRoutes();
    framework::ScriptableVec children;
    GetObjects(children, kelvane::CRouteGenParams::CLASS_ID);
    if (children.empty())
        return;
    // Each run's progress reports yield, and other tasks may delete this
    // wizard or its parameter children meanwhile: both are kept by handle.
    std::vector<framework::ObjectHandle> childHandles;
    for (const framework::CScriptable* child : children)
        childHandles.push_back(child->GetObjectHandle());
    // The selected routers and their ports are the same for every parameter
    // set: one generator holds them, one router object each.
    Run run;
    framework::ScriptableVec routers;
    GetObjects(routers, core::CRouter::CLASS_ID, framework::RelationType(kelvane::REL_SELECTED_ROUTER));
    // The index of each port's data, in the order the ports first appear.
    std::unordered_map<const core::CPort*, size_t> portIndex;
    std::vector<kelvane::CWizRouteGenPortDataRouterList*> portData;
    std::vector<size_t> routerPort(routers.size());
    std::vector<size_t> routerCounts;
    for (size_t index = 0; index < routers.size(); ++index) {
        core::CPort* port = static_cast<core::CRouter*>(routers[index])->GetAffiliatedPort();
        const auto [it, added] = portIndex.try_emplace(port, portData.size());
        if (added) {
            portData.push_back(CreateWizRouteGenPortData(port));
            run.generator.GetGenData()->AddPort(portData.back());
            routerCounts.push_back(0);
        }
        routerPort[index] = it->second;
        ++routerCounts[it->second];
    }
    for (size_t p = 0; p < portData.size(); ++p)
        portData[p]->ReserveRouters(routerCounts[p]);
    for (size_t index = 0; index < routers.size(); ++index)
        portData[routerPort[index]]->AddRouter(new CTallyRouter(run.tally, index));

    for (framework::ObjectHandle handle : childHandles) {
        // Parameters deleted by an earlier run's tasks are skipped; once the
        // wizard itself is gone, nothing of it may be touched.
        auto* params = kelvane::FindLiveObject<kelvane::CRouteGenParams>(handle);
        if (params && !Generate(*params, run))
            return;
    }
}

bool CSampleRouteWizard::Generate(kelvane::CRouteGenParams& params, Run& run)
{
    const framework::ObjectHandle self = GetObjectHandle();
    BlockTally& tally = run.tally;
    tally = BlockTally();
    kelvane::CWizRouteGenerator& generator = run.generator;
    // A fresh generator's mode, which the parameters keep when theirs is
    // none of the known ones.
    generator.SetWeightRouteAssignment(kelvane::CRouteGenParams::BYROUTERS);
    params.InitWizRouteGeneratorParams(&generator);

    std::unique_ptr<kelvane::CWizRouteAssignment> assignment;
    size_t skipRanges = 0;
    if (params.IsTypeOf(kelvane::CIpv4RouteGenParams::CLASS_ID)) {
        const auto* v4 = static_cast<const kelvane::CIpv4RouteGenParams*>(&params);
        auto own = std::make_unique<CSampleRouteAssignmentIpv4>(&generator);
        own->SetAddressRange(v4->GetIpAddrStart(), v4->GetIpAddrEnd(), true);
        own->AddSkipRange(OWN_IPV4_FIRST, OWN_IPV4_LAST);
        generator.SetRouteAssignment(own.get());
        generator.SetRouteParams(&params);
        assignment = std::move(own);
    } else {
        assignment.reset(CreateRouteAssignment(&generator, &params));
        auto* v6 = dynamic_cast<kelvane::CWizRouteAssignmentIpv6*>(assignment.get());
        if (!v6)
            return true;
        v6->AddSkipRange(Ipv6("2000::"), Ipv6("2000::ffff:ffff:ffff:ffff"));
        skipRanges = v6->GetSkipRanges().Size();
    }
    generator.GenerateRoutes();
    if (!kelvane::FindLiveObject<CSampleRouteWizard>(self))
        return false;
    if (const auto* own = dynamic_cast<const CSampleRouteAssignmentIpv4*>(assignment.get()))
        skipRanges = own->GetSkipRangesOfLastRun();
    m_skipRanges += skipRanges;

    if (m_firstIpv4.empty())
        m_firstIpv4 = std::move(tally.ipv4.text);
    if (m_firstIpv6.empty())
        m_firstIpv6 = std::move(tally.ipv6.text);
    m_blocks += tally.blocks;
    m_routes += tally.routes;
    return true;
}

void CSampleRouteWizard::DeleteRoutes()
{
    m_blocks = 0;
    m_routes = 0;
    m_skipRanges = 0;
    m_firstIpv4.clear();
    m_firstIpv6.clear();
}

std::string CSampleRouteWizard::GetSummaryInformation()
{
    std::ostringstream text;
    text << m_blocks << " route blocks, " << m_routes << " routes";
    if (!m_firstIpv4.empty())
        text << "; first IPv4 block " << m_firstIpv4;
    if (!m_firstIpv6.empty())
        text << "; first IPv6 block " << m_firstIpv6;
    text << "; " << m_skipRanges << " skip ranges";
    return text.str();
}

} // namespace zel::sample
