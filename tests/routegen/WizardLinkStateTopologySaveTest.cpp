// The Graphviz file of a topology: golden files compared line by line, and
// every golden file drawn by Graphviz's own tools.
#include "routegen/WizardLinkStateTopology.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "RowName.h"
#include "TopologyTestSupport.h"
#include "framework/Exceptions.h"
#include "routegen/FullMeshTopologyGenParams.h"
#include "routegen/GridTopologyGenParams.h"
#include "routegen/HubSpokeTopologyGenParams.h"
#include "routegen/RingTopologyGenParams.h"
#include "routegen/TreeTopologyGenParams.h"
#include "routegen/WizardLinkState.h"
#include "routegen/WizardLinkStateRouter.h"

namespace zel::kelvane::test {
namespace {

namespace fs = std::filesystem;
using Topology = CWizardLinkStateTopology;

constexpr uint32_t V4 = Topology::IPV4_FAMILY;
constexpr uint32_t V6 = Topology::IPV6_FAMILY;

struct GoldenCase {
    const char* name;
    uint32_t families;
    bool labels;
    bool assignIds;
    int emulated;
    /// Sets up the parameters; null builds nothing.
    std::function<CTopologyGenParams*(CTopologyObjects&)> params;
    /// What Graphviz must count: the device under test, the routers and the
    /// transit networks; the device's edges and one edge per drawn link.
    int nodes;
    int edges;
};

void PrintTo(const GoldenCase& c, std::ostream* out)
{
    *out << c.name;
}

template <class T>
std::function<CTopologyGenParams*(CTopologyObjects&)> Make(std::function<void(T&)> set)
{
    return [set](CTopologyObjects& objects) {
        T* params = objects.CreateParams<T>();
        set(*params);
        return params;
    };
}

const std::vector<GoldenCase>& Cases()
{
    using Tree = CTreeTopologyGenParams;
    using Grid = CGridTopologyGenParams;
    using Mesh = CFullMeshTopologyGenParams;
    using Ring = CRingTopologyGenParams;
    using Hub = CHubSpokeTopologyGenParams;
    static const std::vector<GoldenCase> cases = {
        {"empty", V4, true, false, 0, nullptr, 1, 0},
        {"tree_ptp", V4, true, true, 1,
         Make<Tree>([](Tree& p) { p.SetNumSimulatedRouters(6); p.SetMaxIfPerRouter(2); }), 8, 7},
        {"tree_transit", V4, true, true, 1, Make<Tree>([](Tree& p) {
             p.SetNumSimulatedRouters(10); p.SetIfType(Tree::BROADCAST); p.SetMaxIfPerRouter(2);
             p.SetMaxRoutersPerTransitNetwork(3);
         }), 18, 17},
        {"tree_transit_nofamily", 0, true, false, 1, Make<Tree>([](Tree& p) {
             p.SetNumSimulatedRouters(4); p.SetIfType(Tree::BROADCAST); p.SetMaxIfPerRouter(2);
             p.SetMaxRoutersPerTransitNetwork(3);
         }), 8, 7},
        {"tree_transit_dual_nolabels", V4 | V6, false, true, 1, Make<Tree>([](Tree& p) {
             p.SetNumSimulatedRouters(3); p.SetIfType(Tree::BROADCAST);
         }), 6, 5},
        {"grid_attached", V4, true, true, 1, Make<Grid>([](Grid& p) { p.SetRows(2); p.SetColumns(2); }), 6, 6},
        {"grid_member_ipv6", V6, true, true, 1, Make<Grid>([](Grid& p) {
             p.SetRows(2); p.SetColumns(2); p.SetEmulatedRouterPos(Grid::MEMBER_OF_GRID);
             p.SetAttachRowIndex(2); p.SetAttachColumnIndex(2);
         }), 5, 5},
        {"grid_member_outside", V4, false, true, 1, Make<Grid>([](Grid& p) {
             p.SetRows(2); p.SetColumns(2); p.SetEmulatedRouterPos(Grid::MEMBER_OF_GRID); p.SetAttachRowIndex(3);
         }), 6, 5},
        {"mesh_attached_dual", V4 | V6, true, true, 1, Make<Mesh>([](Mesh& p) { p.SetNumRouters(4); }), 6, 8},
        {"mesh_member", V4, false, true, 1, Make<Mesh>([](Mesh& p) {
             p.SetNumRouters(4); p.SetEmulatedRouterPos(Mesh::MEMBER_OF_MESH);
         }), 5, 7},
        {"ring_attached", V4, true, true, 1, Make<Ring>([](Ring& p) { p.SetNumRouters(4); }), 6, 6},
        {"ring_member_nofamily", 0, true, true, 1, Make<Ring>([](Ring& p) {
             p.SetNumRouters(4); p.SetEmulatedRouterPos(Ring::MEMBER_OF_RING);
         }), 5, 5},
        {"ring_of_two", V4, true, false, 1, Make<Ring>([](Ring& p) { p.SetNumRouters(2); }), 4, 3},
        {"ring_two_emulated", V4, true, true, 2, Make<Ring>([](Ring& p) { p.SetNumRouters(3); }), 9, 10},
        {"hub_attached_hub", V4, true, true, 1, Make<Hub>([](Hub& p) { p.SetNumRouters(4); }), 6, 5},
        {"hub_attached_spoke", V4, false, true, 1, Make<Hub>([](Hub& p) {
             p.SetNumRouters(4); p.SetEmulatedRouterPos(Hub::ATTACHED_TO_SPOKE);
         }), 6, 5},
        {"hub_member_hub", V4, true, true, 1, Make<Hub>([](Hub& p) {
             p.SetNumRouters(4); p.SetEmulatedRouterPos(Hub::MEMBER_HUB);
         }), 5, 4},
        {"hub_member_spoke", V6, true, true, 1, Make<Hub>([](Hub& p) {
             p.SetNumRouters(4); p.SetEmulatedRouterPos(Hub::MEMBER_SPOKE);
         }), 5, 4},
    };
    return cases;
}

fs::path GoldenDir()
{
    const char* root = std::getenv("KELVANE_SOURCE_DIR");
    return fs::path(root ? root : ".") / "tests" / "routegen" / "golden";
}

fs::path GoldenFile(const GoldenCase& c)
{
    return GoldenDir() / (std::string(c.name) + ".dot");
}

std::vector<std::string> ReadLines(const fs::path& path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class TopologyFileTest : public ::testing::TestWithParam<GoldenCase> {
protected:
    void SetUp() override
    {
        m_file = fs::path(testing::TempDir()) / ("kelvane_topology_" + std::string(GetParam().name) + ".dot");
    }
    void TearDown() override { fs::remove(m_file); }

    fs::path m_file;
    CTopologyObjects m_objects;
};

// Any change of a line, of the link order or of an address shows as a
// difference to the golden file. KELVANE_UPDATE_GOLDEN=1 rewrites them.
TEST_P(TopologyFileTest, MatchesGoldenFile)
{
    const GoldenCase& c = GetParam();
    Topology topology;
    topology.m_ipFamilies = c.families;
    for (int i = 0; i < c.emulated; ++i)
        topology.CreateRouter(m_objects.AddRouter(nullptr));
    if (c.params)
        CWizardLinkState().BuildTopology(c.params(m_objects), topology);
    if (c.assignIds)
        topology.AssignRouterIds(common::CIpAddress(0x0A000001), common::CIpAddress(1));
    topology.SaveTopology(m_file.string(), c.labels);

    if (std::getenv("KELVANE_UPDATE_GOLDEN")) {
        fs::copy_file(m_file, GoldenFile(c), fs::copy_options::overwrite_existing);
        GTEST_SKIP() << "golden file rewritten";
    }
    ASSERT_TRUE(fs::exists(GoldenFile(c))) << GoldenFile(c);
    const std::vector<std::string> expected = ReadLines(GoldenFile(c));
    const std::vector<std::string> actual = ReadLines(m_file);
    for (size_t i = 0; i < std::max(expected.size(), actual.size()); ++i)
        EXPECT_EQ(i < actual.size() ? actual[i] : "<none>", i < expected.size() ? expected[i] : "<none>")
            << "line " << i + 1;
    EXPECT_EQ(ReadAll(m_file).back(), '\n');
    if (!c.labels) {
        EXPECT_EQ(ReadAll(m_file).find("label=\"1"), std::string::npos);
        EXPECT_EQ(ReadAll(m_file).find("taillabel"), std::string::npos);
        EXPECT_EQ(ReadAll(m_file).find("headlabel"), std::string::npos);
    }
}

/// The full path of a program on PATH, or empty.
std::string FindProgram(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        const fs::path candidate = fs::path(dir) / name;
        std::error_code ec;
        if (!dir.empty() && fs::is_regular_file(candidate, ec) && access(candidate.c_str(), X_OK) == 0)
            return candidate.string();
    }
    return {};
}

/// Runs a command and returns its standard output; the exit status goes to `status`.
std::string RunCommand(const std::string& command, int& status)
{
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        status = -1;
        return output;
    }
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe))
        output += buffer;
    status = pclose(pipe);
    return output;
}

// A file that Graphviz refuses, or that it reads with other nodes or edges
// than the topology has (a missing semicolon joining statements, a label
// quote left open), fails here. Graphviz is installed by scripts/deps.sh: a
// missing dot is a failure, not a reason to skip.
TEST_P(TopologyFileTest, GoldenFileRendersWithGraphviz)
{
    const std::string dot = FindProgram("dot");
    const std::string gc = FindProgram("gc");
    ASSERT_FALSE(dot.empty()) << "Graphviz 'dot' not found on PATH; install the graphviz package (scripts/deps.sh)";
    ASSERT_FALSE(gc.empty()) << "Graphviz 'gc' not found on PATH; install the graphviz package (scripts/deps.sh)";
    const GoldenCase& c = GetParam();
    const std::string file = GoldenFile(c).string();
    ASSERT_TRUE(fs::exists(file)) << file;

    int status = 0;
    const std::string svg = RunCommand("'" + dot + "' -Tsvg '" + file + "' 2>&1", status);
    EXPECT_EQ(status, 0) << svg;
    EXPECT_NE(svg.find("<svg"), std::string::npos);

    const std::string counts = RunCommand("'" + gc + "' -n -e '" + file + "'", status);
    ASSERT_EQ(status, 0) << counts;
    int nodes = -1, edges = -1;
    std::istringstream(counts) >> nodes >> edges;
    EXPECT_EQ(nodes, c.nodes) << counts;
    EXPECT_EQ(edges, c.edges) << counts;
}

INSTANTIATE_TEST_SUITE_P(Golden, TopologyFileTest, ::testing::ValuesIn(Cases()), zel::test::RowName);

TEST(TopologyFile, UnwritableFileRaisesRunTimeError)
{
    Topology topology;
    topology.CreateRouter(nullptr);
    const fs::path missing = fs::path(testing::TempDir()) / "kelvane_no_such_dir" / "topology.dot";
    EXPECT_THROW(topology.SaveTopology(missing.string(), true), framework::CZelRunTimeError);
    // A device that refuses every write: a file that is cut short is an error too.
    if (fs::exists("/dev/full")) {
        EXPECT_THROW(topology.SaveTopology("/dev/full", true), framework::CZelRunTimeError);
    }
}

// Saving reads the topology only; labels before router ids show 0.0.0.0.
TEST(TopologyFile, SavingChangesNothing)
{
    Topology topology;
    topology.m_ipFamilies = V4;
    CWizardLinkStateRouter* a = topology.CreateRouter(nullptr);
    a->CreatePtpLink(&topology, topology.CreateRouter(nullptr));
    const fs::path file = fs::path(testing::TempDir()) / "kelvane_topology_readonly.dot";
    topology.SaveTopology(file.string(), true);
    EXPECT_EQ(topology.m_nextIpv4Network, common::CIpAddress(0x01000100));
    EXPECT_EQ(topology.m_routers.size(), 2u);
    EXPECT_NE(ReadAll(file).find("  rtr0 [label=\"Router\\n0.0.0.0\"];\n"), std::string::npos);
    fs::remove(file);
}

// Catches a pair drawn twice, or a lost one, when a later link, a transit
// network or a lower node reaches it again, also for a peer of another
// topology whose node number lies past this topology's nodes.
TEST(TopologyFile, EachNodePairIsDrawnOnce)
{
    Topology other;
    for (int i = 0; i < 5; ++i)
        other.CreateRouter(nullptr);
    Topology topology;
    CWizardLinkStateRouter* a = topology.CreateRouter(nullptr);
    CWizardLinkStateRouter* b = topology.CreateRouter(nullptr);
    CWizardLinkStateRouter* c = topology.CreateRouter(nullptr);
    a->CreatePtpLink(&topology, b);
    b->CreatePtpLink(&topology, a);
    b->CreateBcLink(&topology, a, nullptr);
    c->CreateBcLink(&topology, a, nullptr);
    c->CreatePtpLink(&topology, other.m_routers[4].get());
    c->CreatePtpLink(&topology, other.m_routers[4].get());
    const fs::path file = fs::path(testing::TempDir()) / "kelvane_topology_pairs.dot";
    topology.SaveTopology(file.string(), false);
    const std::string text = ReadAll(file);
    const std::string edges = text.substr(text.find("  rtr0 -> "));
    EXPECT_EQ(edges, "  rtr0 -> rtr1;\n"
                     "  transNet0 [label=\"Transit Network\\n0\" color=whitesmoke]\n"
                     "  rtr0 -> transNet0;\n"
                     "  transNet0 -> rtr2;\n"
                     "  rtr2 -> rtr4;\n"
                     "}\n");
    fs::remove(file);
}

} // namespace
} // namespace zel::kelvane::test
