// The host: loads the plug-in as the test application does (dlopen, static
// initialisation, PluginRegister). Without a sample plug-in it lists what the
// plug-in registered; with one it loads that too and runs the main road in
// simulation mode (see CMainRoad).
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <new>
#include <string>

#include "MainRoad.h"
#include "PluginLibrary.h"
#include "UserLog.h"
#include "core/IfManager.h"
#include "framework/Command.h"
#include "framework/Resource.h"
#include "framework/Scriptable.h"

namespace {

using namespace zel::framework;
using zel::host::CPluginLibrary;
using zel::host::RoadOptions;

struct HostOptions {
    std::string pluginDir;
    std::string samplePath;
    std::string topologyPath;
    bool list = false;
    RoadOptions road;
};

// KELVANE_PLUGIN_FILE is a string literal macro, joined by concatenation between the two raw
// strings.
constexpr const char* USAGE = R"(usage: kelvane_host [options]
  Loads the plug-in, )" KELVANE_PLUGIN_FILE R"(, and registers it. Without
  --sample it lists what the plug-in registered. With --sample it also loads
  the sample per-protocol plug-in and runs the main road in simulation mode:
  build a project, generate routes, create MPLS interfaces, apply,
  establish, wait for router state, statistics, clear results, wait for
  routing events, wait for MPLS bindings, bind them, summarise, view and read
  them, find paths; then it prints a report.
options:
  --plugin-dir DIR   directory of the plug-in (default: KELVANE_LIB_DIR or the build's)
  --sample PATH      the sample plug-in (libkelvane_sample.so)
  --ports N          ports of the project (default 4)
  --routers N        routers per port (default 4); at most 1000000 routers in
                     all (ports times routers per port)
  --bench            time and peak memory of each step, per router
  --progress         progress lines (on by itself from 1000 routers)
  --topology FILE    after the road, save the sample's link-state topology to FILE
  --list             list the registrations (also with --sample)
)";

std::string Hex(uint64_t v)
{
    char buf[24];
    // At least eight upper-case hex digits: 0x6000001 prints as "0x06000001". Wider values grow,
    // and 24 bytes hold "0x", 16 digits and the terminator.
    std::snprintf(buf, sizeof buf, "0x%08llX", static_cast<unsigned long long>(v));
    return buf;
}

void ListRegistrations()
{
    std::cout << "Meta classes of the plug-in:\n";
    for (const CMetaClass* c : CMetaClassManager::Instance().GetClasses()) {
        // Only meta classes and string resources whose id has 0x06 as its top byte are listed.
        // Relation types, command pairs and binders are listed in full.
        if ((c->GetClassId() >> 24) != 0x06)
            continue;
        // A class without a parent is shown with "-".
        const std::string base = c->GetParent() ? c->GetParent()->GetName() : "-";
        std::cout << "  " << Hex(c->GetClassId()) << "  " << c->GetName() << " : " << base << '\n';
    }
    std::cout << "String resources:\n";
    for (const auto& [id, text] : CResourceManager::Instance().GetStringResources())
        if ((id >> 24) == 0x06)
            std::cout << "  " << Hex(id) << "  " << text << '\n';
    std::cout << "Relation types:\n";
    for (const auto& r : CRelationManager::Instance().GetRelationTypes())
        std::cout << "  " << Hex(r.id) << "  " << r.name << '\n';
    std::cout << "Command pairs (object class, command class, flag):\n";
    for (const auto& p : CCommandStatusManager::Instance().GetRegistrations())
        std::cout << "  " << Hex(p.objectClass) << "  " << Hex(p.commandClass) << "  " << (p.flag ? "true" : "false")
                  << '\n';
    std::cout << "Interface binders (resolver name, interface class, selector property):\n";
    for (const auto& b : zel::core::CIfManager::Instance().GetRegistrations())
        std::cout << "  " << b.resolverName << "  " << Hex(b.classId) << "  " << Hex(b.selector) << '\n';
}

// The bound for each of --ports and --routers on its own. MAX_ROUTERS then caps their product.
constexpr unsigned long MAX_COUNT = 100000;
/// The routers in all that the road builds. Keep --help in step.
constexpr uint64_t MAX_ROUTERS = 1000000;

/// A count from 1 to MAX_COUNT in decimal digits only; false for anything else.
bool ParseCount(const char* text, unsigned& value)
{
    // A leading digit is required, which rejects "-1" (strtoul would wrap it to a huge value),
    // "+4", " 4" and the empty string.
    if (text[0] < '0' || text[0] > '9')
        return false;
    char* end = nullptr;
    errno = 0;
    const unsigned long parsed = std::strtoul(text, &end, 10);
    // errno catches out-of-range values and *end rejects trailing text: "4x", "0" and "100001" all
    // fail.
    if (errno != 0 || !end || *end != '\0' || parsed == 0 || parsed > MAX_COUNT)
        return false;
    value = static_cast<unsigned>(parsed);
    return true;
}

/// Writes a usage error that names the option; 1.
int UsageError(const std::string& text)
{
    std::cerr << "kelvane_host: " << text << "\nRun kelvane_host --help for the options.\n";
    return 1;
}

/// 0 to run, 1 for a usage error, 2 after --help.
int ParseOptions(int argc, char** argv, HostOptions& options)
{
    const char* dir = std::getenv("KELVANE_LIB_DIR");
    // --plugin-dir overrides the environment setting wherever it appears on the command line.
    options.pluginDir = dir ? dir : KELVANE_PLUGIN_DIR;
    const std::string countRange = "a whole number from 1 to " + std::to_string(MAX_COUNT);
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        // --help returns at once. Options after it are not checked, but an error in an earlier one
        // has already returned 1.
        if (arg == "--help") {
            std::cout << USAGE;
            return 2;
        }
        if (arg == "--list") {
            options.list = true;
        } else if (arg == "--bench") {
            options.road.bench = true;
        } else if (arg == "--progress") {
            options.road.progress = true;
        } else if (arg == "--plugin-dir" || arg == "--sample" || arg == "--topology") {
            if (!hasValue)
                return UsageError(arg + " needs a value: " + (arg == "--plugin-dir" ? "a directory" : "a path"));
            (arg == "--sample" ? options.samplePath : arg == "--topology" ? options.topologyPath : options.pluginDir) =
                argv[++i];
        } else if (arg == "--ports" || arg == "--routers") {
            if (!hasValue)
                return UsageError(arg + " needs a value: " + countRange);
            unsigned& count = arg == "--ports" ? options.road.ports : options.road.routersPerPort;
            // ParseCount writes only on success, so the default stays when the value is bad.
            if (!ParseCount(argv[i + 1], count))
                return UsageError(arg + " " + argv[i + 1] + ": the value must be " + countRange);
            ++i;
        } else {
            return UsageError("unknown option " + arg);
        }
    }
    const RoadOptions& road = options.road;
    // The product is taken in 64 bits so it cannot wrap: 100000 × 100000 is refused, while 1000 ×
    // 1000 is exactly the limit and allowed.
    if (uint64_t{road.ports} * road.routersPerPort > MAX_ROUTERS)
        return UsageError("--ports " + std::to_string(road.ports) + " --routers " + std::to_string(road.routersPerPort) +
                          ": the routers in all (ports times routers per port) must be at most " +
                          std::to_string(MAX_ROUTERS));
    return 0;
}

using EntryPoint = int (*)();

/// After what the road printed so far: the reason, or the road's own failure
/// when the reason is null. Builds no string: the road may have run out of
/// memory.
void RoadFailed(const char* reason, const zel::host::CMainRoad* road = nullptr)
{
    // Standard output is flushed first, so the failure line follows what the road printed when
    // both streams share a terminal.
    std::cout << std::flush;
    std::cerr << "main road failed: ";
    if (reason)
        std::cerr << reason;
    else
        road->PrintFailure(std::cerr);
    std::cerr << '\n';
}

/// Saves the sample's topology; a failure and its reason go to standard error.
bool SaveTopology(CPluginLibrary& sample, const std::string& path)
{
    // Unlike the other entry points, this one is optional, and a missing one is reported as the
    // reason.
    auto save = sample.Symbol<int (*)(const char*, char*, size_t)>("SampleSaveTopology");
    // Starts empty, so an entry point that fails without writing a reason gives "no reason given".
    char reason[1024] = "";
    if (save && save(path.c_str(), reason, sizeof reason) == 0) {
        std::cout << "Topology saved to " << path << '\n';
        return true;
    }
    std::cout << std::flush;
    std::cerr << "Topology not saved to " << path << ": "
              << (!save ? "the sample plug-in has no SampleSaveTopology" : *reason ? reason : "no reason given")
              << '\n';
    return false;
}

int RunMainRoad(const HostOptions& options)
{
    CPluginLibrary sample;
    std::string error;
    if (!sample.Open(options.samplePath, error)) {
        std::cerr << "cannot load " << options.samplePath << ": " << error << '\n';
        return 1;
    }
    auto sampleRegister = sample.Symbol<EntryPoint>("SamplePluginRegister");
    auto sampleUnregister = sample.Symbol<EntryPoint>("SamplePluginUnregister");
    zel::host::SampleSimulatorEntryPoints simulator;
    simulator.start = sample.Symbol<int (*)(uint32_t)>("SampleSimulatorStart");
    simulator.sendStats = sample.Symbol<EntryPoint>("SampleSimulatorSendStats");
    simulator.stop = sample.Symbol<EntryPoint>("SampleSimulatorStop");
    simulator.createMplsInterfaces = sample.Symbol<int (*)(uint32_t)>("SampleCreateMplsInterfaces");
    // All six entry points are required. If any is missing, the function returns 1 before
    // SamplePluginRegister is called.
    if (!sampleRegister || !sampleUnregister || !simulator.start || !simulator.sendStats || !simulator.stop ||
        !simulator.createMplsInterfaces) {
        std::cerr << sample.GetPath() << " lacks the sample plug-in's entry points\n";
        return 1;
    }
    // The register result is printed but does not decide the exit code.
    std::cout << "Loaded " << sample.GetPath() << "\nSamplePluginRegister returned " << sampleRegister() << "\n\n";
    bool ok = false;
    try {
        // The road lives inside the try, so it is destroyed before either handler prints.
        zel::host::CMainRoad road(options.road, simulator, std::cout);
        ok = road.Run();
        // The road can run out of memory without throwing. It then reports its own failure here.
        if (road.RanOutOfMemory())
            RoadFailed(nullptr, &road);
        if (!options.topologyPath.empty())
            ok = SaveTopology(sample, options.topologyPath) && ok;
    } catch (const std::bad_alloc&) {
        RoadFailed("out of memory");
    } catch (const std::exception& e) {
        RoadFailed(e.what());
    }
    // Called whenever the sample loaded, whether the road succeeded, failed or threw.
    std::cout << "SamplePluginUnregister returned " << sampleUnregister() << '\n';
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    // A write past the file-size limit (ulimit -f) fails with EFBIG, which the
    // topology save reports, in place of ending the host.
    std::signal(SIGXFSZ, SIG_IGN);
    HostOptions options;
    if (const int parsed = ParseOptions(argc, argv, options); parsed != 0)
        return parsed == 2 ? 0 : 1;
    // Installed before the plug-in is loaded, so user-category records logged during loading and
    // registration reach the sink.
    zel::host::CUserLog::Instance().Install();
    CPluginLibrary plugin;
    std::string error;
    // The path is the directory, "/" and the file name, joined by literal concatenation.
    if (!plugin.Open(options.pluginDir + "/" KELVANE_PLUGIN_FILE, error)) {
        std::cerr << "cannot load " << plugin.GetPath() << ": " << error << '\n';
        return 1;
    }
    auto pluginRegister = plugin.Symbol<EntryPoint>("PluginRegister");
    auto pluginUnregister = plugin.Symbol<EntryPoint>("PluginUnregister");
    if (!pluginRegister || !pluginUnregister) {
        std::cerr << plugin.GetPath() << " lacks its entry points\n";
        return 1;
    }
    std::cout << "Loaded " << plugin.GetPath() << '\n';
    const int registered = pluginRegister();
    std::cout << "PluginRegister returned " << registered << '\n';
    // The registrations are listed on request, and also whenever there is no sample to run.
    if (options.list || options.samplePath.empty())
        ListRegistrations();
    const int road = options.samplePath.empty() ? 0 : RunMainRoad(options);
    const int unregistered = pluginUnregister();
    std::cout << "PluginUnregister returned " << unregistered << '\n';
    // The exit code is 0 only when registering, the road (or its absence) and unregistering all
    // gave 0.
    return registered == 0 && unregistered == 0 && road == 0 ? 0 : 1;
}
