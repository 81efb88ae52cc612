#include "routegen/WizRouteGenerator.h"

#include <gtest/gtest.h>

#include "RouteGenTestSupport.h"
#include "routegen/Ipv4RouteGenParams.h"
#include "routegen/RouteTopologyRouteParamsPrefixRouteCounts.h"
#include "routegen/WizRouteGenData.h"

namespace zel::kelvane::test {

using namespace zel::framework;

namespace {

class WizRouteGeneratorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_params = CScriptableCreator().CreateT<CIpv4RouteGenParams>();
        m_generator.SetRouteParams(m_params);
    }
    void TearDown() override
    {
        m_params->MarkDelete();
        CScriptable::PurgeDeleted();
    }
    /// Each port's (routes, duplicates) of the /24 routes.
    std::vector<std::pair<uint32_t, uint32_t>> Shares(uint32_t routes, double dupPercent)
    {
        m_params->SetCount(routes);
        m_params->SetDuplicationPercentage(dupPercent);
        CRouteTopologyRouteParamsPrefixRouteCounts counts(&m_generator, m_params);
        counts.CalcPrefixRouteCounts();
        m_generator.CalcPortPrefixRouteCounts(counts, m_perPort);
        std::vector<CWizRouteGenPortData*> ports;
        m_generator.GetPorts(ports);
        std::vector<std::pair<uint32_t, uint32_t>> out;
        for (CWizRouteGenPortData* port : ports)
            out.emplace_back(m_perPort[23][port].m_routeCount, m_perPort[23][port].m_dupRouteCount);
        return out;
    }

    CIpv4RouteGenParams* m_params = nullptr;
    CWizRouteGenerator m_generator;
    PortPrefixRouteCounts m_perPort;
};

struct WeightCase {
    const char* name;
    uint32_t mode;
    std::vector<uint32_t> routers;
    std::vector<double> speeds;
    uint32_t routes;
    double dupPercent;
    std::vector<std::pair<uint32_t, uint32_t>> expected;
};

} // namespace

// Shares by port weight with the leftover spreading. The last rows are the
// mended faults: a port may not take more duplicates than routes, and a port
// without weight (no routers) takes no leftover that it could never create.
TEST_F(WizRouteGeneratorTest, PortSharesByWeight)
{
    const std::vector<WeightCase> cases = {
        {"by ports", 0, {1, 1, 1}, {}, 10, 0, {{4, 0}, {3, 0}, {3, 0}}},
        {"by speed", 1, {1, 1}, {1e9, 1e8}, 11, 0, {{10, 0}, {1, 0}}},
        {"by routers, one empty port", 2, {2, 0}, {}, 10, 0, {{10, 0}, {0, 0}}},
        {"two ports with duplicates", 0, {1, 1}, {}, 10, 20, {{5, 1}, {5, 1}}},
        {"duplicates within routes", 2, {2, 1, 6, 3}, {}, 4, 75, {{1, 1}, {0, 0}, {2, 2}, {1, 0}}},
        {"leftover skips a port of no weight", 2, {0, 1, 2}, {}, 10, 0, {{0, 0}, {4, 0}, {6, 0}}},
        {"unknown mode weights by routers", 9, {3, 1}, {}, 8, 0, {{6, 0}, {2, 0}}},
    };
    for (const WeightCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_generator.SetGenData(new CWizRouteGenData());
        m_perPort.clear();
        AddPorts(m_generator, c.routers, c.speeds);
        m_generator.SetWeightRouteAssignment(c.mode);
        EXPECT_EQ(Shares(c.routes, c.dupPercent), c.expected);
        EXPECT_EQ(m_perPort.size(), 32u);
        for (const auto& [index, entries] : m_perPort)
            EXPECT_EQ(entries.size(), c.routers.size()) << "index " << index;
    }
}

// Re-spreading after exhaustion has no leftover step, and its duplicates
// follow the duplication percentage of what is left.
TEST_F(WizRouteGeneratorTest, ReDistributeTruncates)
{
    AddPorts(m_generator, {1, 1, 1});
    m_generator.SetWeightRouteAssignment(0);
    m_params->SetDuplicationPercentage(50);
    m_generator.ReDistributeRouteCounts(23, 10, m_perPort);
    std::vector<CWizRouteGenPortData*> ports;
    m_generator.GetPorts(ports);
    for (CWizRouteGenPortData* port : ports) {
        EXPECT_EQ(m_perPort[23][port].m_routeCount, 3u);
        EXPECT_EQ(m_perPort[23][port].m_dupRouteCount, 1u);
    }
}

// The calls a wizard relies on: weighting mode from the parameters, the
// duplicate port, and clear errors instead of a crash without an assignment
// or without ports.
TEST_F(WizRouteGeneratorTest, ParametersAndMissingPieces)
{
    EXPECT_EQ(m_generator.GetWeightRouteAssignment(), 2u);
    m_params->SetWeightRouteAssignment(CRouteGenParams::BYSPEED);
    m_params->InitWizRouteGeneratorParams(&m_generator);
    EXPECT_EQ(m_generator.GetWeightRouteAssignment(), 1u);
    EXPECT_EQ(m_generator.GetRouteParams(), m_params);

    EXPECT_THROW(m_generator.GetPortIdxForDupRoute(0), CZelLogicError);
    EXPECT_THROW(m_generator.GenerateRoutes(), CZelLogicError);
    AddPorts(m_generator, {1, 1, 1});
    EXPECT_EQ(m_generator.GetPortIdxForDupRoute(0), 1);
    EXPECT_EQ(m_generator.GetPortIdxForDupRoute(2), 0);

    m_generator.SetGenData(nullptr);
    EXPECT_EQ(m_generator.GetPortCount(), 0);
    EXPECT_EQ(m_generator.GetPortAt(0), nullptr);
    std::vector<CWizRouteGenPortData*> ports{nullptr};
    m_generator.GetPorts(ports);
    EXPECT_TRUE(ports.empty());
}

// Data-set links: routers reach the generator and its parameters through
// their port; a router index outside the port is refused.
TEST_F(WizRouteGeneratorTest, DataSetLinks)
{
    AddPorts(m_generator, {2});
    CWizRouteGenPortData* port = m_generator.GetPortAt(0);
    auto* list = static_cast<CWizRouteGenPortDataRouterList*>(port);
    EXPECT_EQ(port->GetGenData(), m_generator.GetGenData());
    EXPECT_EQ(port->GetRouteGenerator(), &m_generator);
    EXPECT_EQ(list->GetRouterAt(1)->GetPortData(), port);
    EXPECT_EQ(list->GetRouterAt(1)->GetCurrentRouteGenParams(), m_params);
    const CWizRouteGenIpv4RouteData route(common::CIpAddress(0x0A000000), 24, 1, 5, CWizRouteGenRouteData::PRIMARY);
    EXPECT_THROW(port->AddRoute(2, route), CZelLogicError);
    port->AddRoute(1, route);
    const auto blocks = CollectBlocks(m_generator);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0], (GenBlock{0, 1, "10.0.0.0", 24, 5, 1, CWizRouteGenRouteData::PRIMARY}));

    const CWizRouteGenIpv6RouteData v6;
    std::unique_ptr<CWizRouteGenRouteData> copy(v6.Clone());
    EXPECT_EQ(copy->GetType(), CWizRouteGenRouteData::IPV6);
    EXPECT_EQ(copy->m_prefixLength, 64);
    EXPECT_EQ(CWizRouteGenIpv4RouteData().m_prefixLength, 24);
}

} // namespace zel::kelvane::test
