// The Graphviz file of a topology: golden files compared line by line, and
// every golden file drawn by Graphviz's own tools.
#include "routegen/WizardLinkStateTopology.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

#include "FileTestSupport.h"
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

/// The large grid's file: its size and digest.
constexpr size_t LARGE_FILE_BYTES = 380479;
constexpr uint64_t LARGE_FILE_DIGEST = 0xd2db8fd05b05d337;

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

/// The text of the error a save raises; empty when it saves.
std::string SaveError(const Topology& topology, const fs::path& file)
{
    try {
        topology.SaveTopology(file.string(), true);
    } catch (const framework::CZelRunTimeError& e) {
        return e.what();
    }
    return {};
}

/// A topology of `nodes` nodes in a chain, with IPv4 addresses: about 100
/// bytes of file per node.
void BuildChain(Topology& topology, int nodes)
{
    topology.m_ipFamilies = V4;
    CWizardLinkStateRouter* last = topology.CreateRouter(nullptr);
    for (int i = 1; i < nodes; ++i) {
        CWizardLinkStateRouter* next = topology.CreateRouter(nullptr);
        last->CreatePtpLink(&topology, next);
        last = next;
    }
}

// A file that cannot be opened or written raises an error that names the
// file and the system's reason.
TEST(TopologyFile, UnwritableFileRaisesItsReason)
{
    Topology topology;
    topology.CreateRouter(nullptr);
    struct Row {
        fs::path file;
        int error;
    };
    std::vector<Row> rows{{fs::path(testing::TempDir()) / "kelvane_no_such_dir" / "topology.dot", ENOENT}};
    // A device that refuses every write, written in place: a file that is cut
    // short is an error too.
    if (fs::exists("/dev/full"))
        rows.push_back({"/dev/full", ENOSPC});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        const std::string what = SaveError(topology, row.file);
        EXPECT_NE(what.find(row.file.string() + ": " + std::strerror(row.error)), std::string::npos) << what;
    }
    EXPECT_TRUE(fs::is_character_file("/dev/full")) << "the device stays a device";
}

// A save that fails part way (here a file-size limit, as on a full disk)
// must leave the earlier whole file as it was, no partial file beside it,
// and say why.
TEST(TopologyFile, FailedSaveKeepsTheEarlierFile)
{
    const ScratchDir dir("kelvane_topology_failed_save");
    const fs::path file = dir.Path() / "topology.dot";
    std::ofstream(file, std::ios::binary) << "the earlier topology\n";
    Topology topology;
    BuildChain(topology, 300);
    std::string what;
    {
        const FileSizeLimit limit(4096);
        ASSERT_TRUE(limit.IsSet());
        what = SaveError(topology, file);
    }
    EXPECT_NE(what.find("Cannot write the topology file " + file.string() + ": " + std::strerror(EFBIG)),
              std::string::npos)
        << what;
    EXPECT_EQ(ReadAll(file), "the earlier topology\n");
    EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"topology.dot"});

    // Without the limit the same save replaces it whole.
    EXPECT_EQ(SaveError(topology, file), "");
    EXPECT_GT(fs::file_size(file), 4096u);
    EXPECT_EQ(ReadAll(file).substr(ReadAll(file).size() - 2), "}\n");
    EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{"topology.dot"});
}

/// While it lives, every yield sets errno, as a task whose own call failed
/// would.
class ErrnoAtEveryYield {
public:
    explicit ErrnoAtEveryYield(int error) { Arm(error); }
    ~ErrnoAtEveryYield() { framework::CTaskManagerForTest::OnYield(0, nullptr); }
    ErrnoAtEveryYield(const ErrnoAtEveryYield&) = delete;
    ErrnoAtEveryYield& operator=(const ErrnoAtEveryYield&) = delete;

private:
    static void Arm(int error)
    {
        framework::CTaskManagerForTest::OnYield(1, [error] {
            errno = error;
            Arm(error);
        });
    }
};

// Catches the reason read after the failed write: the writer goes on through
// its yields, where other tasks set errno, and the error must still be the
// failed write's own, whether the file is written in place or beside.
TEST(TopologyFile, FailedWriteGivesItsOwnReasonWhateverRunsAfterIt)
{
    const ScratchDir dir("kelvane_topology_write_errno");
    struct Row {
        const char* name;
        fs::path file;
        rlim_t limit; // 0: none
        int error;
    };
    std::vector<Row> rows{{"a file-size limit", dir.Path() / "topology.dot", 4096, EFBIG}};
    if (fs::exists("/dev/full"))
        rows.push_back({"a full device, written in place", "/dev/full", 0, ENOSPC});
    // Some 190 KB: the first write fails with most of the walk and its
    // yields still to come.
    Topology topology;
    BuildChain(topology, 2000);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string what;
        {
            const FileSizeLimit limit(row.limit ? row.limit : RLIM_INFINITY);
            ASSERT_TRUE(limit.IsSet());
            const ErrnoAtEveryYield yields(EAGAIN);
            what = SaveError(topology, row.file);
        }
        EXPECT_EQ(what, "Cannot write the topology file " + row.file.string() + ": " + std::strerror(row.error));
    }
    EXPECT_EQ(Entries(dir.Path()), std::vector<std::string>{});
}

/// FNV-1a, 64 bits, of a text.
uint64_t Digest(const std::string& text)
{
    uint64_t hash = 0xcbf29ce484222325ull;
    for (const unsigned char c : text)
        hash = (hash ^ c) * 0x100000001b3ull;
    return hash;
}

// Catches a piece of a large file lost or doubled past a buffer's size (a
// chunk written twice, or not at all): a 40 x 40 grid with both address
// families and labels, some 300 KB, compared whole with its digest, and read
// by Graphviz, which counts what it finds. The lines themselves are those of
// the golden files above.
TEST(TopologyFile, LargeFileIsWrittenWhole)
{
    CTopologyObjects objects;
    auto* grid = objects.CreateParams<CGridTopologyGenParams>();
    grid->SetRows(40);
    grid->SetColumns(40);
    Topology topology;
    topology.m_ipFamilies = V4 | V6;
    topology.CreateRouter(objects.AddRouter(nullptr));
    CWizardLinkState().BuildTopology(grid, topology);
    topology.AssignRouterIds(common::CIpAddress(0x0A000001), common::CIpAddress(1));
    const ScratchDir dir("kelvane_topology_large");
    const fs::path file = dir.Path() / "grid.dot";
    topology.SaveTopology(file.string(), true);

    const std::string text = ReadAll(file);
    EXPECT_EQ(text.size(), LARGE_FILE_BYTES);
    EXPECT_EQ(Digest(text), LARGE_FILE_DIGEST) << std::hex << "digest 0x" << Digest(text);
    EXPECT_EQ(text.substr(text.size() - 2), "}\n");

    const std::string gc = FindProgram("gc");
    ASSERT_FALSE(gc.empty()) << "Graphviz 'gc' not found on PATH; install the graphviz package (scripts/deps.sh)";
    int status = 0;
    const std::string counts = RunCommand("'" + gc + "' -n -e '" + file.string() + "' 2>&1", status);
    ASSERT_EQ(status, 0) << counts;
    int nodes = -1, edges = -1;
    std::istringstream(counts) >> nodes >> edges;
    // The device, the emulated router and the grid's; the device's edge, the
    // attachment and the grid's links along its rows and columns.
    EXPECT_EQ(nodes, 1 + 1 + 40 * 40) << counts;
    EXPECT_EQ(edges, 1 + 1 + 2 * 40 * 39) << counts;
}

// Saving over an earlier file through a symbolic link replaces the link's
// target with the earlier file's permissions, and keeps the link.
TEST(TopologyFile, SaveThroughALinkReplacesItsTarget)
{
    const ScratchDir dir("kelvane_topology_link");
    const fs::path target = dir.Path() / "drawn.dot";
    const fs::path link = dir.Path() / "latest.dot";
    std::ofstream(target, std::ios::binary) << "the earlier topology\n";
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink(target.filename(), link);
    Topology topology;
    BuildChain(topology, 2);
    EXPECT_EQ(SaveError(topology, link), "");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadAll(target).substr(0, 18), "digraph topology {");
    EXPECT_EQ(fs::status(target).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(Entries(dir.Path()), (std::vector<std::string>{"drawn.dot", "latest.dot"}));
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

} // namespace
} // namespace zel::kelvane::test
