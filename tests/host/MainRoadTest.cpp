// The main road end to end: the host loads the installed plug-in and the
// sample plug-in built against it, and runs route generation, the MPLS
// interfaces' creation, apply, establish, router state, statistics, clear,
// the routing-events wait and the MPLS steps on the simulators.
#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <ostream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "OutOfMemoryForTest.h"
#include "RowName.h"

namespace {

struct RunResult {
    int status = -1;
    std::string out;
};

/// The directory of the plug-in library that the installed package names
/// (the sample's build writes down the package's KELVANE_PLUGIN_LIBRARY).
std::string PluginDir()
{
    std::ifstream in(std::string(KELVANE_SAMPLE_WORK_DIR) + "/sample/kelvane-plugin-library.txt");
    std::string library;
    std::getline(in, library);
    return std::filesystem::path(library).parent_path().string();
}

extern "C" char** environ;

/// Runs the host with the sample and the arguments (words apart by spaces) in
/// a child process, its standard output and error read together. The
/// setting, "NAME=value" or empty, is added to its environment.
RunResult RunHost(const std::string& arguments, const std::string& setting = "")
{
    const std::string work = KELVANE_SAMPLE_WORK_DIR;
    std::vector<std::string> words{std::string(KELVANE_BIN_DIR) + "/kelvane_host", "--plugin-dir", PluginDir(),
                                   "--sample", work + "/sample/libkelvane_sample.so"};
    std::istringstream given(arguments);
    for (std::string word; given >> word;)
        words.push_back(word);
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    std::string extra = setting;
    std::vector<char*> envp;
    for (char** variable = environ; *variable; ++variable)
        envp.push_back(*variable);
    if (!extra.empty())
        envp.push_back(extra.data());
    envp.push_back(nullptr);

    RunResult result;
    int out[2];
    if (pipe(out) != 0)
        return result;
    const pid_t child = fork();
    if (child == 0) {
        // Only system calls between fork and exec.
        dup2(out[1], STDOUT_FILENO);
        dup2(out[1], STDERR_FILENO);
        close(out[0]);
        close(out[1]);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    close(out[1]);
    std::array<char, 4096> buf;
    ssize_t n;
    while ((n = read(out[0], buf.data(), buf.size())) > 0)
        result.out.append(buf.data(), static_cast<size_t>(n));
    close(out[0]);
    if (child > 0)
        waitpid(child, &result.status, 0);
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

/// The road's steps in order.
const std::vector<std::string> STEPS{"build project",          "generate routes",         "create MPLS interfaces",
                                     "apply",                  "establish",               "wait for router state",
                                     "statistics",             "clear routing results",   "wait for routing events",
                                     "wait for MPLS bindings", "bind MPLS interfaces",    "bindings summary",
                                     "view MPLS bindings",     "interface information",   "find paths"};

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
    for (const std::string& step : STEPS)
        EXPECT_NE(run.out.find("    " + step), std::string::npos) << "step " << step << " failed or is missing";
    EXPECT_EQ(Count(run.out, "  ! "), 0u) << run.out;
    EXPECT_EQ(Section(run.out, "Flap events written to the project"),
              (std::vector<std::string>{"  1. Event Establish Protocol Begins", "  2. Event Wait For Router State Begins",
                                        "  3. Event Wait For Router State Ends",
                                        "  4. Event Clear Routing Results done Begins",
                                        "  5. Event Wait For Routing Events Begins",
                                        "  6. Event Wait For Routing Events Ends",
                                        "  7. Event Wait For MPLS bindings Begins",
                                        "  8. Event Wait For MPLS bindings Ends"}))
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

/// The line of the lines that begins with the text; empty when none does.
std::string LineStarting(const std::vector<std::string>& lines, const std::string& start, size_t after = 0)
{
    for (size_t i = after; i < lines.size(); ++i)
        if (lines[i].rfind(start, 0) == 0)
            return lines[i];
    return {};
}

size_t IndexOf(const std::vector<std::string>& lines, const std::string& line)
{
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i] == line)
            return i;
    return lines.size();
}

/// The labels of a pass of the information helper: "pass 1: 16 (FEC), 17 (FEC)".
std::vector<unsigned> PassLabels(const std::string& line)
{
    std::vector<unsigned> labels;
    for (size_t at = line.find(": "); at != std::string::npos; at = line.find("), ", at)) {
        at += 2;
        labels.push_back(static_cast<unsigned>(std::stoul(line.substr(at))));
    }
    return labels;
}

/// The labels of the view's text: the numbers after its separator line.
std::vector<unsigned> ViewLabels(const std::vector<std::string>& lines)
{
    std::vector<unsigned> labels;
    const size_t separator = IndexOf(lines, "    " + std::string(51, '-'));
    // Up to the next part of the section, which is indented less.
    for (size_t i = separator + 1; i < lines.size() && lines[i].rfind("    ", 0) == 0; ++i) {
        std::istringstream words(lines[i]);
        for (std::string word; words >> word;)
            labels.push_back(static_cast<unsigned>(std::stoul(word)));
    }
    return labels;
}

struct MplsRow {
    const char* name;
    const char* arguments;
    unsigned routers;
    /// The first router with an IPv4 prefix interface: the fifth of the project.
    const char* firstPrefixRouter;
};

void PrintTo(const MplsRow& row, std::ostream* os)
{
    *os << '"' << row.arguments << '"';
}

class MainRoadMplsTest : public ::testing::TestWithParam<MplsRow> {};

// Catches an MPLS side that stops short on the main road: a label the label
// daemon never resolves, an interface left unbound, an information helper
// that shows no label or other labels than the daemon sent (a bind count or
// a label record its binder did not set), a view or a path finder that finds
// nothing, a VPN pair served by fewer than its two pickers.
TEST_P(MainRoadMplsTest, EveryLabelResolvesAndTheHelpersShowTheDaemonsLabels)
{
    const MplsRow& row = GetParam();
    const RunResult run = RunHost(row.arguments);
    ASSERT_EQ(run.status, 0) << run.out;
    const std::vector<std::string> mpls = Section(run.out, "MPLS");
    ASSERT_FALSE(mpls.empty()) << run.out;

    // The sample's cycle of eight routers: a VPN on the first, a prefix on
    // the fifth, a static list on the seventh; a static block on each.
    const unsigned vpns = (row.routers + 7) / 8;
    const unsigned prefixes = (row.routers + 3) / 8;
    const unsigned lists = (row.routers + 1) / 8;
    const std::string all = std::to_string(row.routers + vpns + prefixes + lists);
    EXPECT_EQ(mpls.at(0), "  Interfaces: " + std::to_string(vpns) + " IPv4 VPN, " + std::to_string(prefixes) +
                              " IPv4 prefix, " + std::to_string(row.routers) + " static block, " +
                              std::to_string(lists) + " static list (" + all + " in all, " + all + " bound)");
    const std::string labels = std::to_string(2 * vpns + 4 * prefixes);
    EXPECT_EQ(mpls.at(1), "  Labels resolved: " + labels + "/" + labels);
    EXPECT_NE(run.out.find(", labels resolved " + labels + "/" + labels + "\n"), std::string::npos) << run.out;

    // The daemon's labels of the VPN interface, from its own configuration
    // (Label 16, LabelStep 1, two FECs), as the view shows them, and as its
    // helper shows them in both passes.
    const std::vector<unsigned> sent{16, 17};
    EXPECT_EQ(ViewLabels(mpls), sent) << run.out;
    const size_t vpn = IndexOf(mpls, "  Information of IPv4 VPN of Router 1.1 (MPLS Label, MPLS FEC):");
    ASSERT_LT(vpn + 3, mpls.size()) << run.out;
    EXPECT_EQ(PassLabels(mpls[vpn + 1]), sent) << mpls[vpn + 1];
    EXPECT_EQ(PassLabels(mpls[vpn + 2]), sent) << mpls[vpn + 2];
    EXPECT_EQ(mpls[vpn + 3].rfind("    summary (MPLS Status, VPN MPLS FEC): Resolved/Bounded; IPv4 VPN 100:1 ", 0), 0u)
        << mpls[vpn + 3];
    const size_t block = IndexOf(mpls, "  Information of static block of Router 1.1 (MPLS Label, MPLS FEC):");
    ASSERT_LT(block + 2, mpls.size()) << run.out;
    EXPECT_EQ(PassLabels(mpls[block + 2]), (std::vector<unsigned>{1000, 1001, 1002, 1003})) << mpls[block + 2];

    const std::string vpnPair = LineStarting(mpls, "    VPN pair Router 1.1 -> ");
    EXPECT_NE(vpnPair.find(": IPv4 VPN of Router 1.1, static block of Router 1.1"), std::string::npos) << run.out;
    const std::string plainPair = LineStarting(mpls, "    pair without VPN " + std::string(row.firstPrefixRouter) + " -> ");
    EXPECT_NE(plainPair.find(std::string(": IPv4 prefix of ") + row.firstPrefixRouter), std::string::npos) << run.out;
}

INSTANTIATE_TEST_SUITE_P(Sizes, MainRoadMplsTest,
                         ::testing::Values(MplsRow{"Defaults", "", 16, "Router 2.1"},
                                           MplsRow{"TenPortsOfTwenty", "--ports 10 --routers 20", 200, "Router 1.5"}),
                         zel::test::RowName);

// Catches the plain command going quiet about per-router routers or the
// bench figures when asked for them, and a step (the clean-up, last, among
// them) missing from the lines that scripts/bench.sh reads, out of order, or
// with a field it cannot read.
TEST(MainRoad, ListsEachRouterOfASmallRunAndBenchFiguresOnRequest)
{
    const RunResult run = RunHost("--ports 2 --routers 2 --bench");
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(Section(run.out, "Router states"),
              (std::vector<std::string>{"  Router 1.1  Bgp 1.1  PROTOCOL_UP", "  Router 1.2  Bgp 1.2  PROTOCOL_UP",
                                        "  Router 2.1  Bgp 2.1  PROTOCOL_UP", "  Router 2.2  Bgp 2.2  PROTOCOL_UP"}));
    EXPECT_NE(run.out.find("Per router (4 routers;"), std::string::npos) << run.out;

    std::vector<std::string> steps;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("bench-step\t", 0) != 0)
            continue;
        std::vector<std::string> fields;
        std::istringstream cells(line);
        for (std::string cell; std::getline(cells, cell, '\t');)
            fields.push_back(cell);
        ASSERT_EQ(fields.size(), 7u) << line;
        steps.push_back(fields[1]);
        EXPECT_EQ(fields[2], "ok") << line;
        EXPECT_GE(std::stod(fields[3]), 0.0) << line;
        const long start = std::stol(fields[4]);
        EXPECT_GT(start, 0) << line;
        EXPECT_GE(std::stol(fields[5]), start) << line;
        EXPECT_EQ(fields[6], "4") << line;
    }
    std::vector<std::string> expected = STEPS;
    expected.push_back("clean up");
    EXPECT_EQ(steps, expected) << run.out;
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

/// The host run through the shell with the sample and the arguments, and
/// `redirection` applied, after the shell's commands `before` (a limit, say):
/// what reaches the pipe (standard output, unless the redirection sends it
/// away). The exit status goes to `status`.
std::string RunHostRedirected(const std::string& arguments, const std::string& redirection, int& status,
                              const std::string& before = "")
{
    const std::string work = KELVANE_SAMPLE_WORK_DIR;
    const std::string command = before + "exec '" + std::string(KELVANE_BIN_DIR) + "/kelvane_host' --plugin-dir '" +
                                PluginDir() + "' --sample '" + work + "/sample/libkelvane_sample.so' " + arguments +
                                " " + redirection;
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        status = -1;
        return output;
    }
    std::array<char, 4096> buf;
    for (size_t n; (n = fread(buf.data(), 1, buf.size(), pipe)) > 0;)
        output.append(buf.data(), n);
    status = pclose(pipe);
    return output;
}

// A topology that cannot be saved must fail the run (exit status 1) with the
// system's reason on standard error, not a bare line on standard output.
TEST(MainRoad, UnsavedTopologySaysWhyOnStandardError)
{
    const std::string file = (std::filesystem::path(testing::TempDir()) / "kelvane_no_such_dir" / "ring.dot").string();
    const std::string arguments = "--ports 1 --routers 1 --topology " + file;
    int status = 0;
    const std::string errors = RunHostRedirected(arguments, "2>&1 >/dev/null", status);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1) << errors;
    EXPECT_NE(errors.find("Topology not saved to " + file + ": Cannot open the topology file " + file + ": " +
                          std::strerror(ENOENT)),
              std::string::npos)
        << errors;
    const std::string output = RunHostRedirected(arguments, "2>/dev/null", status);
    EXPECT_EQ(output.find("Topology not saved"), std::string::npos) << output;
    EXPECT_NE(output.find("SamplePluginUnregister returned 0"), std::string::npos) << output;
}

// Catches the host killed by SIGXFSZ past a file-size limit (ulimit -f),
// saying nothing and leaving its temporary file: the save fails as on a full
// disk, with its reason on standard error and exit status 1, and the earlier
// file stays as it was.
TEST(MainRoad, FileSizeLimitFailsTheSaveWithItsReason)
{
    std::string dir = (std::filesystem::path(testing::TempDir()) / "kelvane_topology_limit_XXXXXX").string();
    ASSERT_NE(mkdtemp(dir.data()), nullptr) << std::strerror(errno);
    const std::string file = dir + "/ring.dot";
    std::ofstream(file) << "the earlier topology\n";
    int status = 0;
    const std::string errors =
        RunHostRedirected("--ports 1 --routers 1 --topology " + file, "2>&1 >/dev/null", status, "ulimit -f 0; ");
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 1) << errors;
    EXPECT_NE(errors.find("Topology not saved to " + file + ": Cannot write the topology file " + file + ": " +
                          std::strerror(EFBIG) + "\n"),
              std::string::npos)
        << errors;
    EXPECT_EQ(ReadAll(file), "the earlier topology\n");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"ring.dot"}) << "no temporary left";
    std::filesystem::remove_all(dir);
}

/// Checks a road that ran out of memory in the step: exit status 1 after
/// the report of the steps up to it, that one marked failed "out of memory",
/// the report's last line and the error line naming it, and the host
/// unregistering after it.
void ExpectOutOfMemoryIn(const RunResult& run, const std::string& failing)
{
    ASSERT_TRUE(WIFEXITED(run.status)) << run.out;
    EXPECT_EQ(WEXITSTATUS(run.status), 1) << run.out;
    // "  ! apply                           12.0     0.000  outcome": mark, name, outcome.
    std::vector<std::string> steps;
    std::string lastOutcome;
    for (const std::string& line : Section(run.out, "Steps" + std::string(24, ' ') + "wall ms   clock s  outcome")) {
        std::string name = line.substr(4, 26);
        name.erase(name.find_last_not_of(' ') + 1);
        steps.push_back(line.substr(2, 1) + name);
        lastOutcome = line.size() > 51 ? line.substr(51) : "";
    }
    std::vector<std::string> expected;
    for (auto step = STEPS.begin(); step != STEPS.end() && *step != failing; ++step)
        expected.push_back(" " + *step);
    expected.push_back("!" + failing);
    EXPECT_EQ(steps, expected) << run.out;
    EXPECT_EQ(lastOutcome, "out of memory");
    EXPECT_NE(run.out.find("\nResult: out of memory in step \"" + failing + "\"; "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\nmain road failed: out of memory in step \"" + failing + "\"\n"), std::string::npos)
        << run.out;
    EXPECT_EQ(run.out.find("The report is cut short"), std::string::npos) << run.out;
    // Deleting the project allocates nothing of its own: it goes through
    // however short the memory is.
    EXPECT_EQ(run.out.find("failed while cleaning up"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("SamplePluginUnregister returned 0\nPluginUnregister returned 0\n"), std::string::npos)
        << run.out;
}

// Catches a step that runs out of memory ending the host in terminate (exit
// 134, the buffered report lost), a road that goes on past it, a report that
// misses the steps before it or breaks on a project not built yet, and an
// error that does not name the step. A failure midway through building the
// project catches a report of the router states that reads past the routers
// made or counts the last port's as all made; one inside a command's run or
// an MPLS step's own handling catches a std::bad_alloc taken for a failure
// of the step ("failed: std::bad_alloc", and the step not named).
TEST(MainRoad, AStepOutOfMemoryEndsTheRoadAfterTheReportOfTheStepsBefore)
{
    const struct {
        const char* setting;
        const char* arguments;
        const char* step;
        /// The report's router states; not checked when empty.
        std::vector<std::string> routerStates;
    } rows[] = {
        {"build project", "", "build project", {}},
        {"wait for router state", "", "wait for router state", {}},
        {"bind MPLS interfaces", "", "bind MPLS interfaces", {}},
        // After the 25th of 30 routers: the third port has half of its routers.
        {"build project@25", "--ports 3 --routers 10", "build project",
         {"  Port 1: 0/10 PROTOCOL_UP", "  Port 2: 0/10 PROTOCOL_UP", "  Port 3: 0/5 PROTOCOL_UP"}},
        // As the command runs (CRoadCommands::Execute).
        {"establish@1", "", "establish", {}},
        // As the first interface is bound, read, and as the paths are found (CMplsRoad).
        {"bind MPLS interfaces@1", "", "bind MPLS interfaces", {}},
        {"interface information@1", "", "interface information", {}},
        {"find paths@1", "", "find paths", {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.setting);
        const RunResult run =
            RunHost(row.arguments, std::string(zel::host::OUT_OF_MEMORY_STEP_FOR_TEST) + "=" + row.setting);
        ExpectOutOfMemoryIn(run, row.step);
        if (!row.routerStates.empty()) {
            EXPECT_EQ(Section(run.out, "Router states"), row.routerStates) << run.out;
        }
    }
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool ADDRESS_SANITIZER = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool ADDRESS_SANITIZER = true;
#else
constexpr bool ADDRESS_SANITIZER = false;
#endif
#else
constexpr bool ADDRESS_SANITIZER = false;
#endif

struct LimitRow {
    const char* name;
    /// MEMORY_LIMIT_STEP_FOR_TEST or MEMORY_TAKEN_STEP_FOR_TEST.
    const char* setting;
    /// The step point at which the host limits its address space.
    const char* point;
    const char* step;
};

void PrintTo(const LimitRow& row, std::ostream* os)
{
    *os << row.setting << "=" << row.point;
}

class MainRoadMemoryLimitTest : public ::testing::TestWithParam<LimitRow> {};

/// The project of the limited runs: every step that a row limits allocates
/// far more than the margin after its point in the plain build, and the road
/// takes less than 5 s to its MPLS steps.
constexpr const char* LIMITED_ROAD = "--ports 100 --routers 1000";

// Catches what the host's out-of-memory path allocates under a real memory
// limit: an error without its step ("main road failed: std::bad_alloc") and
// the report lost or cut short, as the meter's memory reading, the failure
// text and the report (the router states' names looked up by class name
// among them) allocated again; and a sample entry point that runs out of
// memory taken for one that failed ("the sample plug-in failed to create them");
// and the clean-up's deletion of the project running out as well ("deleting
// the project failed while cleaning up: std::bad_alloc").
TEST_P(MainRoadMemoryLimitTest, TheRoadEndsWithTheReportAndNamesTheStep)
{
    if (ADDRESS_SANITIZER)
        GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space: no RLIMIT_AS leaves it room to run";
    const LimitRow& row = GetParam();
    ExpectOutOfMemoryIn(RunHost(LIMITED_ROAD, std::string(row.setting) + "=" + row.point), row.step);
}

using zel::host::MEMORY_LIMIT_STEP_FOR_TEST;
using zel::host::MEMORY_TAKEN_STEP_FOR_TEST;

// Each limit is set from the host's own address space at a step point, so
// that the step runs into it. The last two rows hold what the step took until
// the end, leaving nothing to the report and the clean-up but the road's
// reserve: a road that never gave the reserve back cut the report short
// after the project's build, and the clean-up ("stopping the simulated
// daemons failed while cleaning up: std::bad_alloc") after the statistics.
INSTANTIATE_TEST_SUITE_P(
    Steps, MainRoadMemoryLimitTest,
    ::testing::Values(LimitRow{"BuildProject", MEMORY_LIMIT_STEP_FOR_TEST, "build project@1000", "build project"},
                      LimitRow{"CreateMplsInterfaces", MEMORY_LIMIT_STEP_FOR_TEST, "create MPLS interfaces",
                               "create MPLS interfaces"},
                      LimitRow{"Statistics", MEMORY_LIMIT_STEP_FOR_TEST, "statistics", "statistics"},
                      LimitRow{"BindMplsInterfaces", MEMORY_LIMIT_STEP_FOR_TEST, "bind MPLS interfaces@1",
                               "bind MPLS interfaces"},
                      LimitRow{"ReportAfterABuildThatTookAll", MEMORY_TAKEN_STEP_FOR_TEST, "build project@100",
                               "build project"},
                      LimitRow{"CleanUpAfterStatisticsThatTookAll", MEMORY_TAKEN_STEP_FOR_TEST, "statistics",
                               "statistics"}),
    zel::test::RowName);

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
