// The Graphviz file of a topology: golden files compared line by line, and
// every golden file drawn by Graphviz's own tools.
#include "routegen/TopologyFileWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "RowName.h"
#include "TopologyTestSupport.h"
#include "frame/BudgetCheck.h"
#include "framework/Exceptions.h"
#include "routegen/FullMeshTopologyGenParams.h"
#include "routegen/GridTopologyGenParams.h"
#include "routegen/HubSpokeTopologyGenParams.h"
#include "routegen/RingTopologyGenParams.h"
#include "routegen/TreeTopologyGenParams.h"
#include "routegen/WizardLinkState.h"
#include "routegen/WizardLinkStateRouter.h"
#include "routegen/WizardLinkStateRouterPtpIfc.h"
#include "routegen/WizardLinkStateTopology.h"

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
// network or a lower node reaches it again, and a peer outside the node list
// (of another topology) read out of bounds.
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
    c->CreatePtpLink(&topology, other.m_routers[4]);
    c->CreatePtpLink(&topology, other.m_routers[4]);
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

// The far end of a link is written from the near end's text where the two
// share all but their last group; each pair here must read as IfcToString
// gives it, whichever way the shared text is cut.
TEST(TopologyFile, LinkEndsReadAsTheirOwnText)
{
    using common::CIpAddress;
    using common::CIpv6Address;
    struct Ends {
        CIpAddress nearIpv4, farIpv4;
        CIpv6Address nearIpv6, farIpv6;
    };
    const Ends rows[] = {
        {CIpAddress(0x01020309), CIpAddress(0x010203FF), {0x20010DB8, 0x1}, {0x20010DB8, 0xFFFF}},
        {CIpAddress(0x010203FF), CIpAddress(0x01020400), {0x20010DB8, 0xABCD0000000F}, {0x20010DB8, 0xABCD00001000}},
        {CIpAddress(0x0A000064), CIpAddress(0x0A00000A), {1ull << 48, 0}, {1ull << 48, 1}},
        {CIpAddress(0), CIpAddress(1), {1ull << 48, 1}, {1ull << 48, 0}},
        {CIpAddress(0xC0A80001), CIpAddress(0xC0A80002), {0, 0x01020304}, {0, 0x01020305}},
        {CIpAddress(0xC0A80001), CIpAddress(0xC0A80002), {0, 0xFFFF01020304}, {0, 0xFFFF01020305}},
        {CIpAddress(0xC0A80001), CIpAddress(0xC0A80002), {0, 0x1}, {0, 0x2}},
        {CIpAddress(0xC0A80001), CIpAddress(0xC0A80002), {0x1, 0x1}, {0x2, 0x1}},
        {CIpAddress(0xC0A80001), CIpAddress(0xC0A80002), {0, 0x100000001}, {0, 0x100000002}},
        {CIpAddress(0xC0A80001), CIpAddress(0xC0A80002), {0x20010DB8, 0x10001}, {0x20010DB8, 0x20001}},
        // A zero last group ends a second run of two: the first one stays "::".
        {CIpAddress(1), CIpAddress(2), {0x0001000000000001, 0x0001000100000005}, {0x0001000000000001, 0x0001000100000000}},
        {CIpAddress(1), CIpAddress(2), {0x0001000000000001, 0x0001000100000000}, {0x0001000000000001, 0x0001000100000005}},
    };
    Topology topology;
    topology.m_ipFamilies = V4 | V6;
    std::vector<std::string> expected;
    for (const Ends& row : rows) {
        CWizardLinkStateRouter* node = topology.CreateRouter(nullptr);
        CWizardLinkStateRouterPtpIfc* nearEnd = node->CreatePtpLink(&topology, topology.CreateRouter(nullptr));
        CWizardLinkStateRouterPtpIfc* farEnd = nearEnd->GetPeerIfc();
        nearEnd->m_ipv4Addr = row.nearIpv4;
        farEnd->m_ipv4Addr = row.farIpv4;
        nearEnd->m_ipv6Addr = row.nearIpv6;
        farEnd->m_ipv6Addr = row.farIpv6;
        expected.push_back("[taillabel=\"" + topology.IfcToString(nearEnd) + "\" headlabel=\"" +
                           topology.IfcToString(farEnd) + "\"];\n");
    }
    const fs::path file = fs::path(testing::TempDir()) / "kelvane_topology_link_ends.dot";
    topology.SaveTopology(file.string(), true);
    const std::string text = ReadAll(file);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const std::string link = "  rtr" + std::to_string(2 * i) + " -> rtr" + std::to_string(2 * i + 1) + " ";
        const std::size_t at = text.find(link);
        ASSERT_NE(at, std::string::npos) << link;
        EXPECT_EQ(text.substr(at + link.size(), expected[i].size()), expected[i]) << link;
    }
    fs::remove(file);
}

// Node numbers of one to five digits, each written whole.
TEST(TopologyFile, NodeNumbersOfEveryLength)
{
    Topology topology;
    for (int i = 0; i < 10001; ++i)
        topology.CreateRouter(nullptr);
    topology.m_routers[99]->CreatePtpLink(&topology, topology.m_routers[10000]);
    topology.m_routers[1000]->CreatePtpLink(&topology, topology.m_routers[9999]);
    const fs::path file = fs::path(testing::TempDir()) / "kelvane_topology_numbers.dot";
    topology.SaveTopology(file.string(), false);
    const std::string text = ReadAll(file);
    for (const char* line : {"  rtr0 [label=", "  rtr9 [label=", "  rtr10 [label=", "  rtr100 [label=", "  rtr999 [label=",
                             "  rtr1000 [label=", "  rtr9999 [label=", "  rtr10000 [label=", "  rtr99 -> rtr10000;\n",
                             "  rtr1000 -> rtr9999;\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    fs::remove(file);
}

// A file larger than the writer's buffer: every record once, in order,
// across the pieces it is written in.
TEST(TopologyFile, LargeFileKeepsEveryRecordInOrder)
{
    Topology topology;
    topology.m_ipFamilies = V4 | V6;
    constexpr int NODES = 15000;
    for (int i = 0; i < NODES; ++i)
        topology.CreateRouter(nullptr);
    for (int i = 0; i + 1 < NODES; ++i)
        topology.m_routers[i]->CreatePtpLink(&topology, topology.m_routers[i + 1]);
    const fs::path file = fs::path(testing::TempDir()) / "kelvane_topology_large.dot";
    topology.SaveTopology(file.string(), true);
    const std::string text = ReadAll(file);
    ASSERT_GT(text.size(), 2u * 1024 * 1024);
    std::size_t at = text.find("  rtr0 -> ");
    for (int i = 0; i + 1 < NODES; ++i) {
        const std::string record = "  rtr" + std::to_string(i) + " -> rtr" + std::to_string(i + 1) + " [taillabel=\"" +
                                   topology.IfcToString(topology.m_routers[i]->m_ptpIfcs.back()) + "\" headlabel=\"" +
                                   topology.IfcToString(topology.m_routers[i + 1]->m_ptpIfcs.front()) + "\"];\n";
        ASSERT_EQ(text.compare(at, record.size(), record), 0) << record;
        at += record.size();
    }
    EXPECT_EQ(text.substr(at), "}\n");
    fs::remove(file);
}

/// A point-to-point link between two new nodes whose ends take the longest
/// texts of both families and share all but their last groups, so that the
/// far end is written from copies of the near end's text.
CWizardLinkStateRouterPtpIfc* LongestLink(Topology& topology)
{
    topology.m_ipFamilies = V4 | V6;
    CWizardLinkStateRouterPtpIfc* nearEnd =
        topology.CreateRouter(nullptr)->CreatePtpLink(&topology, topology.CreateRouter(nullptr));
    CWizardLinkStateRouterPtpIfc* farEnd = nearEnd->GetPeerIfc();
    nearEnd->m_ipv4Addr = common::CIpAddress(0xFFFFFFFE);
    farEnd->m_ipv4Addr = common::CIpAddress(0xFFFFFF64);
    nearEnd->m_ipv6Addr = common::CIpv6Address(0xFFFFEEEEDDDDCCCCull, 0xBBBBAAAA9999FFFEull);
    farEnd->m_ipv6Addr = common::CIpv6Address(0xFFFFEEEEDDDDCCCCull, 0xBBBBAAAA99991000ull);
    return nearEnd;
}

// The room the writer states for a link's two ends holds the longest of
// them with every copied piece: a budget too small for its own pieces shows
// as a changed byte past the room.
TEST(TopologyFile, LinkEndsStayInsideTheirStatedRoom)
{
    Topology topology;
    const CWizardLinkStateRouterPtpIfc* nearEnd = LongestLink(topology);
    constexpr std::string_view BETWEEN = "\" headlabel=\"";
    constexpr std::size_t ROOM = 2 * CTopologyFileWriter::IFC_TEXT_MAX + BETWEEN.size() + CTopologyFileWriter::COPY_PIECE;
    char buffer[ROOM + 32];
    std::fill(std::begin(buffer), std::end(buffer), '#');
    char* end = CTopologyFileWriter::WriteLinkEndsText(buffer, buffer + ROOM, topology.m_ipFamilies, *nearEnd,
                                                       BETWEEN, *nearEnd->GetPeerIfc());
    EXPECT_EQ(std::string(buffer, end), "255.255.255.254 and ffff:eeee:dddd:cccc:bbbb:aaaa:9999:fffe" +
                                            std::string(BETWEEN) +
                                            "255.255.255.100 and ffff:eeee:dddd:cccc:bbbb:aaaa:9999:1000");
    EXPECT_EQ(std::string(buffer + ROOM, 32), std::string(32, '#'));
}

// A copied piece that would land past the room it is given must stop a
// debug or sanitizer build at once, not write on into the next record.
TEST(TopologyFileDeathTest, LinkEndCopyPastItsRoomStopsACheckedBuild)
{
#if KELVANE_BUDGET_CHECKS
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Topology topology;
    const CWizardLinkStateRouterPtpIfc* nearEnd = LongestLink(topology);
    char buffer[4 * CTopologyFileWriter::IFC_TEXT_MAX];
    // Room for the texts themselves, not for the pieces copied past them.
    const std::size_t texts = 2 * CTopologyFileWriter::IFC_TEXT_MAX + 1;
    EXPECT_DEATH(CTopologyFileWriter::WriteLinkEndsText(buffer, buffer + texts, topology.m_ipFamilies, *nearEnd, "-",
                                                        *nearEnd->GetPeerIfc()),
                 "budget exceeded: link end text");
#else
    GTEST_SKIP() << "budgets are checked in debug and sanitizer builds only";
#endif
}

} // namespace
} // namespace zel::kelvane::test
