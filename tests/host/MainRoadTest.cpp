// The main road end to end: the host loads the installed plug-in and the
// sample plug-in built against it, and runs route generation, apply,
// establish, router state, statistics, clear and the routing-events wait on
// the simulator.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <ostream>
#include <string>
#include <vector>

#include "RowName.h"

namespace {

struct RunResult {
    int status = -1;
    std::string out;
};

RunResult RunHost(const std::string& arguments)
{
    const std::string work = KELVANE_SAMPLE_WORK_DIR;
    const std::string command = std::string(KELVANE_BIN_DIR) + "/kelvane_host --plugin-dir " + work +
                                "/prefix/lib --sample " + work + "/sample/libkelvane_sample.so " + arguments + " 2>&1";
    RunResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return result;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0)
        result.out.append(buf.data(), n);
    result.status = pclose(pipe);
    return result;
}

/// The lines of the report's section that begins with the heading, up to the next blank line.
std::vector<std::string> Section(const std::string& out, const std::string& heading)
{
    std::vector<std::string> lines;
    size_t at = out.find("\n" + heading + "\n");
    if (at == std::string::npos)
        return lines;
    at += heading.size() + 2;
    while (at < out.size() && out[at] != '\n') {
        const size_t end = out.find('\n', at);
        lines.push_back(out.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

size_t Count(const std::string& text, const std::string& what)
{
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

struct RoadRow {
    const char* name;
    const char* arguments;
    unsigned routers;
    bool progress;
};

void PrintTo(const RoadRow& row, std::ostream* os)
{
    *os << '"' << row.arguments << '"';
}

class MainRoadTest : public ::testing::TestWithParam<RoadRow> {};

// Catches a road that stops short: a router that never comes up (on any port
// of the group, not only the one that subscribed), statistics that do not
// reach the result delegate, a step that fails, a flap marker missing or out
// of order, or an exit status that says success regardless.
TEST_P(MainRoadTest, EveryRouterComesUpAndReportsStatistics)
{
    const RoadRow& row = GetParam();
    const RunResult run = RunHost(row.arguments);
    ASSERT_EQ(run.status, 0) << run.out;
    const std::string n = std::to_string(row.routers);
    EXPECT_NE(run.out.find("Result: every router up (" + n + "/" + n + "), statistics for " + n + "/" + n),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("Statistics received: " + n + "/" + n + " configurations have results (" + n + " records"),
              std::string::npos)
        << run.out;
    // The sample's wizard, built against the installed package, links and
    // runs the exported route assignment: its own skip ranges move the first
    // blocks past 1.0.0.0/16 and 2000::/64.
    EXPECT_NE(run.out.find("generate routes"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(std::to_string(2 * row.routers) + " route blocks, " + std::to_string(20 * row.routers) +
                           " routes; first IPv4 block 1.1.0.0/24; first IPv6 block 2000:0:0:1::/64"),
              std::string::npos)
        << run.out;
    for (const char* step : {"build project", "generate routes", "apply", "establish", "wait for router state",
                             "statistics", "clear routing results", "wait for routing events"})
        EXPECT_NE(run.out.find("    " + std::string(step)), std::string::npos) << "step " << step << " failed or is missing";
    EXPECT_EQ(Count(run.out, "  ! "), 0u) << run.out;
    EXPECT_EQ(Section(run.out, "Flap events written to the project"),
              (std::vector<std::string>{"  1. Event Establish Protocol Begins", "  2. Event Wait For Router State Begins",
                                        "  3. Event Wait For Router State Ends",
                                        "  4. Event Clear Routing Results done Begins",
                                        "  5. Event Wait For Routing Events Begins",
                                        "  6. Event Wait For Routing Events Ends"}))
        << run.out;
    EXPECT_EQ(Count(run.out, "... wait for router state: ") != 0, row.progress) << run.out;
    // The sample's register returns 1 when the control classes and the
    // start/stop helper, used from outside the library, do not answer.
    EXPECT_NE(run.out.find("SamplePluginRegister returned 0\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("SamplePluginUnregister returned 0\nPluginUnregister returned 0"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Sizes, MainRoadTest,
                         ::testing::Values(RoadRow{"Defaults", "", 16, false},
                                           RoadRow{"ThreePortsOfFiveWithProgress", "--ports 3 --routers 5 --progress", 15,
                                                   true},
                                           RoadRow{"OneRouter", "--ports 1 --routers 1", 1, false}),
                         zel::test::RowName);

// Catches the plain command going quiet about per-router routers or the
// bench figures when asked for them.
TEST(MainRoad, ListsEachRouterOfASmallRunAndBenchFiguresOnRequest)
{
    const RunResult run = RunHost("--ports 2 --routers 2 --bench");
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(Section(run.out, "Router states"),
              (std::vector<std::string>{"  Router 1.1  Bgp 1.1  PROTOCOL_UP", "  Router 1.2  Bgp 1.2  PROTOCOL_UP",
                                        "  Router 2.1  Bgp 2.1  PROTOCOL_UP", "  Router 2.2  Bgp 2.2  PROTOCOL_UP"}));
    EXPECT_NE(run.out.find("Per router (4 routers;"), std::string::npos) << run.out;
}

std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Catches the link-state topology classes failing to link or to run from a
// plug-in built against the installed package (hidden visibility drops what
// is not exported): the sample's ring must be drawn as the library draws it.
TEST(MainRoad, SampleSavesItsLinkStateTopology)
{
    const std::filesystem::path file = std::filesystem::path(testing::TempDir()) / "kelvane_sample_ring.dot";
    std::filesystem::remove(file);
    const RunResult run = RunHost("--ports 1 --routers 1 --topology " + file.string());
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("Topology saved to " + file.string()), std::string::npos) << run.out;
    EXPECT_EQ(ReadAll(file), ReadAll(std::filesystem::path(KELVANE_GOLDEN_DIR) / "ring_attached.dot"));
    std::filesystem::remove(file);
}

// Catches a bad count taken as a default or as zero routers.
TEST(MainRoad, RefusesBadCounts)
{
    for (const char* arguments : {"--ports 0", "--routers x", "--ports", "--unknown"}) {
        const RunResult run = RunHost(arguments);
        EXPECT_NE(run.status, 0) << arguments;
        EXPECT_NE(run.out.find("Run kelvane_host --help for the options."), std::string::npos) << arguments;
    }
}

} // namespace
