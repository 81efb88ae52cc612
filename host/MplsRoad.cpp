/*
 * Runs the MPLS steps at the end of the main road and keeps what they find for a report printed
 * later. CreateInterfaces has the sample plug-in make the interfaces and counts them by kind. The
 * wait, bind, summary, view, information and path steps each open a step on the shared CPhaseMeter
 * with Begin, close it with End, and store their rows in members instead of printing them.
 * PrintReport and PrintResult then only stream those stored values, and IsComplete combines counts
 * and path results into the road's verdict. Routers and their IPv4 interfaces are paired by index,
 * so the two vectors must line up.
 */
#include "MplsRoad.h"

#include <algorithm>
#include <map>
#include <sstream>
#include <utility>

#include "OutOfMemoryForTest.h"
#include "PhaseMeter.h"
#include "RoadCommands.h"
#include "core/CoreTypes.h"
#include "core/IfManager.h"
#include "core/INetworkInterfaceInfo.h"
#include "core/Ipv4If.h"
#include "core/MplsBindInfo.h"
#include "core/MplsIf.h"
#include "core/PathFinderManager.h"
#include "core/Router.h"
#include "framework/Command.h"
#include "framework/MetaClass.h"
#include "framework/Scriptable.h"

namespace zel::host {
namespace {

// The resolver name that marks a static interface; KindOf compares against it and returns the kind
// strings below, which FindInterface and FindEnds match exactly.
constexpr const char* STATIC_RESOLVER = "Static";
constexpr const char* STATIC_BLOCK = "static block";
constexpr const char* IPV4_VPN = "IPv4 VPN";
constexpr const char* IPV4_PREFIX = "IPv4 prefix";
// Summarise turns at most this many rows into text while m_summaryRows counts them all, so the
// report reads like "first 4 of 12 rows".
constexpr size_t SUMMARY_ROWS_SHOWN = 4;
// ReadInformation walks every instance this many times, and the step's outcome quotes the number.
constexpr int INFORMATION_PASSES = 2;

/// Writes the texts with the separator between them; the report builds no string.
void PrintJoined(std::ostream& out, const std::vector<std::string>& texts, const char* separator)
{
    // The separator goes before every text but the first: {"a","b","c"} with ", " gives "a, b, c";
    // an empty vector writes nothing.
    for (size_t i = 0; i < texts.size(); ++i)
        out << (i == 0 ? "" : separator) << texts[i];
}

// The same text as PrintJoined, built into a string for the steps, which may allocate.
std::string Join(const std::vector<std::string>& texts, const char* separator)
{
    std::ostringstream joined;
    PrintJoined(joined, texts, separator);
    return joined.str();
}

std::string NameOf(framework::ObjectHandle handle)
{
    const framework::CScriptable* object = framework::CHandleRegistry::Instance().Find(handle);
    // A handle that no longer resolves shows as '#' and its number, so a row is not left without a
    // name.
    return object ? object->GetName() : "#" + std::to_string(handle);
}

} // namespace

// Index i of routers belongs with index i of routerInterfaces; both are moved in.
CMplsRoad::CMplsRoad(CPhaseMeter& meter, CRoadCommands& commands, std::vector<core::CRouter*> routers,
                     std::vector<core::CIpv4If*> routerInterfaces)
    : m_meter(meter), m_commands(commands), m_routers(std::move(routers)),
      m_routerInterfaces(std::move(routerInterfaces))
{
}

CMplsRoad::~CMplsRoad() = default;

bool CMplsRoad::CreateInterfaces(framework::CProject& project, int (*create)(uint32_t))
{
    m_meter.Begin("create MPLS interfaces");
    // A missing entry point counts as failure (-1), and a negative result leaves m_interfaces at
    // 0; SampleResult takes the sample's out-of-memory result as std::bad_alloc.
    const int made = create ? SampleResult(create(project.GetObjectHandle())) : -1;
    m_interfaces = made < 0 ? 0 : static_cast<size_t>(made);
    // Counted here for the report, which may have to do without memory.
    framework::ScriptableVec interfaces;
    // One vector is cleared and reused for every router, so the counting does not allocate a fresh
    // list per router.
    for (const core::CRouter* router : m_routers) {
        interfaces.clear();
        router->GetObjects(interfaces, core::CMplsIf::CLASS_ID);
        for (const framework::CScriptable* mplsIf : interfaces)
            ++m_kinds[KindOf(static_cast<const core::CMplsIf&>(*mplsIf))];
    }
    // The step succeeds only when at least one interface was made; zero made fails it too, but
    // with the outcome "0 interfaces".
    m_meter.End(made < 0 ? "the sample plug-in failed to create them" : std::to_string(made) + " interfaces", made > 0);
    return made > 0;
}

bool CMplsRoad::WaitForBindings()
{
    m_meter.Begin("wait for MPLS bindings");
    framework::CCommand& command = m_commands.Create("WaitForMplsBindingsCommand");
    std::string outcome;
    const bool ok = CRoadCommands::Execute(command, outcome);
    if (ok) {
        // What the daemons reported, which the wait has found in the map.
        const CLabelDaemon::LabelCounts counts = m_daemon.CountReportedLabels();
        m_resolvedLabels = counts.resolved;
        m_totalLabels = counts.total;
    }
    // Every reported label must be resolved: 10 of 12 leaves m_resolved false and IsComplete
    // fails, yet the step still returns ok so the road goes on to binding.
    m_resolved = ok && m_resolvedLabels == m_totalLabels;
    m_meter.End(outcome, m_resolved);
    return ok;
}

bool CMplsRoad::BindInterfaces()
{
    m_meter.Begin("bind MPLS interfaces");
    size_t total = 0;
    m_bound = 0;
    std::string failure;
    Attempt([&] {
        // One stream per interface, from its router to the next router.
        core::CIBinder::EndpointVec source(1);
        core::CIBinder::EndpointVec destination(1);
        core::CIBinder::InterfaceVec ifStack;
        core::CIBinder::EndpointVec endpointStack;
        framework::ScriptableVec interfaces;
        for (size_t i = 0; i < m_routers.size(); ++i) {
            source[0] = m_routerInterfaces[i];
            // The modulo wraps the last router to the first: with 4 routers, router 3 streams to
            // router 0, and a single router streams to itself.
            destination[0] = m_routerInterfaces[(i + 1) % m_routers.size()];
            interfaces.clear();
            m_routers[i]->GetObjects(interfaces, core::CMplsIf::CLASS_ID);
            for (framework::CScriptable* mplsIf : interfaces) {
                ifStack.clear();
                endpointStack.clear();
                // Bind writes back through these pointers; each interface starts from 0.
                uint8_t stackPosition = 0;
                uint8_t insertionIndex = 0;
                core::CIBinder::BindInfo request;
                request.srcStack = &source;
                request.dstEndpoints = &destination;
                request.encapsulator = static_cast<core::CMplsIf*>(mplsIf);
                request.ifStack = &ifStack;
                request.stackPosition = &stackPosition;
                request.insertionIndex = &insertionIndex;
                request.endpointStack = &endpointStack;
                // Counted before the test point and the bind, so an interface whose bind throws
                // still counts as tried.
                ++total;
                StepPointForTest();
                if (core::CIfManager::Instance().Bind(request))
                    ++m_bound;
            }
        }
    }, failure);
    // The step needs no exception, every bind accepted and the count equal to what
    // CreateInterfaces reported, so 7 of 8 bound fails it.
    const bool ok = failure.empty() && m_bound == total && total == m_interfaces;
    m_meter.End(failure.empty() ? std::to_string(m_bound) + " of " + std::to_string(total) + " interfaces bound"
                                : failure,
                ok);
    // Only an exception ends the road here; unbound interfaces just mark the step failed.
    return failure.empty();
}

bool CMplsRoad::Summarise()
{
    m_meter.Begin("bindings summary");
    framework::CCommand& command = m_commands.Create("ViewMplsBindingsSummaryCommand");
    std::string outcome;
    const bool ok = CRoadCommands::Execute(command, outcome);
    const framework::CMetaClass& meta = command.GetMetaClass();
    // The four lists are parallel, one entry per summary row; InterfaceList's count gives the
    // number of rows.
    const auto& protocols = command.GetCollection<uint32_t>(PropertyId(meta, "ProtocolList"));
    const auto& interfaces = command.GetCollection<uint32_t>(PropertyId(meta, "InterfaceList"));
    // Read as a whole: an element of a bool list is no object to refer to.
    const std::vector<bool>& resolved = command.GetCollection<bool>(PropertyId(meta, "ResolvedList")).GetValues();
    const auto& reports = command.GetCollection<std::string>(PropertyId(meta, "ReportList"));
    m_summaryRows = interfaces.Count();
    for (size_t i = 0; i < std::min(m_summaryRows, SUMMARY_ROWS_SHOWN); ++i) {
        const framework::CScriptable* mplsIf = framework::CHandleRegistry::Instance().Find(interfaces.GetAt(i));
        std::string report = reports.GetAt(i);
        // Tabs become '|' so a row stays on one report line.
        std::replace(report.begin(), report.end(), '\t', '|');
        m_summary.push_back(NameOf(protocols.GetAt(i)) + ", " +
                            (mplsIf ? Describe(*mplsIf) : "#" + std::to_string(interfaces.GetAt(i))) + ": " +
                            (i < resolved.size() && resolved[i] ? "resolved" : "not resolved") + ", " + report);
    }
    m_meter.End(ok ? std::to_string(m_summaryRows) + " rows" : outcome, ok);
    return ok;
}

bool CMplsRoad::View()
{
    m_meter.Begin("view MPLS bindings");
    size_t first = 0;
    size_t last = 0;
    // The VPN interface of the first router that has one, as FindEnds finds it.
    core::CMplsIf* vpn = FindEnds(IPV4_VPN, first, last) ? FindInterface(*m_routers[first], IPV4_VPN) : nullptr;
    if (!vpn) {
        m_meter.End("no IPv4 VPN interface to view", false);
        // No VPN interface marks the step failed but returns true, so the road carries on.
        return true;
    }
    m_viewed = Describe(*vpn);
    framework::CCommand& command = m_commands.Create("ViewMplsBindingsCommand");
    const framework::CMetaClass& meta = command.GetMetaClass();
    command.Set(PropertyId(meta, "Protocol"), vpn->GetObjectHandle());
    std::string outcome;
    const bool ok = CRoadCommands::Execute(command, outcome);
    if (ok)
        m_viewText = command.GetString(PropertyId(meta, "Labels"));
    m_meter.End(outcome, ok);
    return ok;
}

bool CMplsRoad::ReadInformation()
{
    m_meter.Begin("interface information");
    size_t first = 0;
    size_t last = 0;
    // The static block comes from the first router only; both it and a VPN interface must exist
    // for ok.
    core::CMplsIf* block = m_routers.empty() ? nullptr : FindInterface(*m_routers.front(), STATIC_BLOCK);
    core::CMplsIf* vpn = FindEnds(IPV4_VPN, first, last) ? FindInterface(*m_routers[first], IPV4_VPN) : nullptr;
    bool ok = block && vpn;
    std::string failure;
    // ok is set in the lambda and again from Attempt's result, so an exception, a missing
    // interface or a missing label all leave it false; the second read runs only if the first
    // returned true, leaving one entry that IsComplete rejects.
    ok = Attempt([&] {
        // The static block's stream goes to the next router, the VPN's to the VPN's last router.
        if (ok)
            ok = ReadInformation(*block, *m_routerInterfaces[1 % m_routers.size()], m_information.emplace_back()) &&
                 ReadInformation(*vpn, *m_routerInterfaces[last], m_information.emplace_back());
    }, failure) && ok;
    m_meter.End(!failure.empty() ? failure
                : ok           ? "2 interfaces, " + std::to_string(INFORMATION_PASSES) + " passes each"
                               : "an interface shows no label",
                ok);
    return failure.empty();
}

bool CMplsRoad::ReadInformation(core::CMplsIf& mplsIf, const core::CIpv4If& destination, Information& information)
{
    StepPointForTest();
    information.interface = Describe(mplsIf);
    core::INetworkInterfaceInfo* helper = mplsIf.GetINetworkInterfaceInfo();
    if (!helper)
        return false;
    helper->GetInfoCategory(information.infoCategories);
    // Puts the helper at the first instance before the passes.
    helper->Reset();
    // A pass: every instance once, each label as often as it repeats.
    const uint32_t repeats = mplsIf.GetLabelRepeatCount() + 1u;
    // The prefix test covers both static kinds, which have one instance per lower interface;
    // otherwise each bind repeats its label: 3 binds with a repeat count of 1 give 6 instances.
    const uint32_t instances = KindOf(mplsIf).rfind("static", 0) == 0 ? mplsIf.GetIfCountPerLowerIf()
                                                                       : mplsIf.GetMplsBindCount() * repeats;
    // No instances means no label shown, so the result starts false.
    bool everyLabel = instances != 0;
    std::vector<std::string> texts;
    for (int pass = 0; pass < INFORMATION_PASSES; ++pass) {
        std::vector<std::string> shown;
        for (uint32_t i = 0; i < instances; ++i) {
            texts.clear();
            // One false GetInfo makes the whole read false, yet the loop goes on so every pass is
            // recorded.
            everyLabel = helper->GetInfo(texts) && everyLabel;
            // Two texts read "first (second)"; any other count is joined with spaces.
            shown.push_back(texts.size() == 2 ? texts[0] + " (" + texts[1] + ")" : Join(texts, " "));
            helper->Next();
        }
        information.passes.push_back(Join(shown, ", "));
    }
    // The summary is taken toward the destination interface, with the source left null.
    helper->GetSummaryInfoCategory(information.summaryCategories, nullptr, &destination);
    helper->GetSummaryInfo(information.summary, nullptr, &destination);
    return everyLabel;
}

bool CMplsRoad::FindPaths()
{
    m_meter.Begin("find paths");
    core::PathFinderManager::EndpointPairVec pairs;
    size_t first = 0;
    size_t last = 0;
    // Between the first and the last router of a kind.
    for (const bool inVpn : {true, false}) {
        if (!FindEnds(inVpn ? IPV4_VPN : IPV4_PREFIX, first, last))
            continue;
        pairs.emplace_back(m_routerInterfaces[first], m_routerInterfaces[last]);
        m_paths.push_back({std::string(inVpn ? "VPN pair " : "pair without VPN ") + m_routers[first]->GetName() +
                               " -> " + m_routers[last]->GetName(),
                           {}, inVpn ? 2u : 1u});
    }
    core::PathFinderManager::EndpointVecVec encapsulations;
    std::string failure;
    bool found = false;
    Attempt([&] {
        StepPointForTest();
        found = core::PathFinderManager::Instance().FindPaths("default", pairs, encapsulations);
    }, failure);
    // One list per pair is required; ok guards the loop, so a size mismatch reads no
    // encapsulations at all.
    bool ok = found && encapsulations.size() == m_paths.size();
    size_t count = 0;
    for (size_t i = 0; ok && i < m_paths.size(); ++i) {
        for (const core::CNetworkEndpoint* endpoint : encapsulations[i])
            m_paths[i].encapsulations.push_back(Describe(*endpoint));
        count += encapsulations[i].size();
        // The first pair whose count differs ends the loop, leaving later paths without
        // encapsulations.
        ok = encapsulations[i].size() == m_paths[i].expected;
    }
    // An exception wins, then a found result; found false without an exception means the "default"
    // path finder gave no result.
    m_meter.End(!failure.empty() ? failure
                : found          ? std::to_string(pairs.size()) + " pairs, " + std::to_string(count) +
                                  " encapsulations"
                                 : "no path finder \"default\"",
                ok);
    return failure.empty();
}

void CMplsRoad::PrintReport(std::ostream& out) const
{
    out << "\nMPLS\n  Interfaces:";
    size_t all = 0;
    // Each kind prints with its count, then the total and the bound count, like " 2 IPv4 VPN, 4
    // static block (6 in all, 5 bound)".
    for (const auto& [kind, count] : m_kinds) {
        out << (all == 0 ? " " : ", ") << count << ' ' << kind;
        all += count;
    }
    out << " (" << all << " in all, " << m_bound << " bound)\n";
    out << "  Labels resolved: " << m_resolvedLabels << '/' << m_totalLabels << '\n';
    out << "  Bindings summary, first " << m_summary.size() << " of " << m_summaryRows << " rows:\n";
    for (const std::string& row : m_summary)
        out << "    " << row << '\n';
    if (!m_viewed.empty()) {
        out << "  View of the bindings of " << m_viewed << ":\n";
        for (size_t at = 0; at < m_viewText.size();) {
            // find gives npos on a last line without newline, which min clamps to the size; a
            // trailing newline ends the loop with no empty line, and no substring is built.
            const size_t end = std::min(m_viewText.find('\n', at), m_viewText.size());
            out << "    ";
            out.write(m_viewText.data() + at, static_cast<std::streamsize>(end - at));
            out << '\n';
            at = end + 1;
        }
    }
    for (const Information& information : m_information) {
        out << "  Information of " << information.interface << " (";
        PrintJoined(out, information.infoCategories, ", ");
        out << "):\n";
        for (size_t pass = 0; pass < information.passes.size(); ++pass)
            out << "    pass " << (pass + 1) << ": " << information.passes[pass] << '\n';
        out << "    summary (";
        PrintJoined(out, information.summaryCategories, ", ");
        out << "): ";
        PrintJoined(out, information.summary, "; ");
        out << '\n';
    }
    out << "  Encapsulations of the \"default\" path finder:\n";
    for (const Path& path : m_paths) {
        out << "    " << path.pair << ": ";
        // An empty list prints "none"; PrintJoined then writes nothing.
        if (path.encapsulations.empty())
            out << "none";
        PrintJoined(out, path.encapsulations, ", ");
        out << '\n';
    }
}

void CMplsRoad::PrintResult(std::ostream& out) const
{
    out << "labels resolved " << m_resolvedLabels << '/' << m_totalLabels;
}

bool CMplsRoad::IsComplete() const
{
    // Incomplete unless labels resolved, at least one interface exists and all are bound, both
    // information reads succeeded and every path got its expected count; no path at all counts as
    // incomplete.
    const bool paths = !m_paths.empty() && std::all_of(m_paths.begin(), m_paths.end(), [](const Path& path) {
        return path.encapsulations.size() == path.expected;
    });
    return m_resolved && m_interfaces != 0 && m_bound == m_interfaces && m_information.size() == 2 && paths;
}

std::string CMplsRoad::Describe(const framework::CScriptable& object)
{
    const framework::CScriptable* parent = object.GetParent();
    const std::string owner = parent ? parent->GetName() : "no router";
    // An MPLS interface is named by its kind, anything else by its name, each followed by its
    // parent's name, or "no router" when it has none.
    return object.IsTypeOf(core::CMplsIf::CLASS_ID) ? KindOf(static_cast<const core::CMplsIf&>(object)) + " of " + owner
                                                    : object.GetName() + " of " + owner;
}

std::string CMplsRoad::KindOf(const core::CMplsIf& mplsIf)
{
    // A static resolver splits into block or list by whether the interface is a range; other
    // resolvers are named by their bind-info class, the two known classes mapped to kind strings
    // and any other class name passed through.
    if (mplsIf.GetLabelResolver() == STATIC_RESOLVER)
        return mplsIf.GetIsRange() ? STATIC_BLOCK : "static list";
    const framework::CScriptable* bindInfo = mplsIf.GetObject(core::CMplsBindInfo::CLASS_ID);
    if (!bindInfo)
        return mplsIf.GetLabelResolver() + " without bind info";
    const std::string& meta = bindInfo->GetMetaClass().GetName();
    return meta == "MplsIpv4VpnBindInfo" ? IPV4_VPN : meta == "MplsIpv4PrefixBindInfo" ? IPV4_PREFIX : meta;
}

core::CMplsIf* CMplsRoad::FindInterface(const core::CRouter& router, const std::string& kind)
{
    framework::ScriptableVec interfaces;
    router.GetObjects(interfaces, core::CMplsIf::CLASS_ID);
    // The first of the router's interfaces of that kind, or null.
    for (framework::CScriptable* object : interfaces) {
        auto* mplsIf = static_cast<core::CMplsIf*>(object);
        if (KindOf(*mplsIf) == kind)
            return mplsIf;
    }
    return nullptr;
}

bool CMplsRoad::FindEnds(const std::string& kind, size_t& first, size_t& last) const
{
    // From each end inwards: the kinds recur every few routers.
    const auto has = [this, &kind](size_t i) { return FindInterface(*m_routers[i], kind) != nullptr; };
    size_t i = 0;
    while (i < m_routers.size() && !has(i))
        ++i;
    if (i == m_routers.size())
        return false;
    first = i;
    last = m_routers.size() - 1;
    // last does not go below first: with the kind on routers 2, 5 and 8 of 10, first is 2 and last
    // 8; on one router only, both are that index; when no router has it, first and last are left
    // as they were.
    while (last > first && !has(last))
        --last;
    return true;
}

} // namespace zel::host
