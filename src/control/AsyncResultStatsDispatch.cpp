/*
 * Delivers protocol statistics to the result delegates registered by flag. CollectProtocolResult
 * picks a decoder by message set name and passes the filled bundle and its sending port to
 * Dispatch; ParseResult does the same with a copied or moved bundle. Dispatch first drops records
 * of configurations the sender does not serve, then records each section's shape. It then calls
 * delegates section by section, in the order NGC, NGS, PIM, STP, BFD, all on the one bundle with
 * one creator and one time stamp. Per-section tables of rows say which element member maps to
 * which flag and which delegates also hear of deleted objects.
 */
#include "control/AsyncResultManager.h"

#include "ServingPortCheck.h"
#include "core/Port.h"
#include "frame/FileLogger.h"
#include "framework/Scriptable.h"
#include "framework/TaskManager.h"
#include "ilmsg/DaemonInterfaces.h"
#include "ilmsg/Protocols.h"
#include "model/RouterConfig.h"

#include <cstdint>
#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace zel::kelvane {
namespace {

CFileLogger s_log("vorsand.common.kelvane");

using ResultDelegateMap = std::map<int, CProtocolAsyncResultsHandler::ResultDelegate>;

/// The flag of the delegates that take a kind of results.
constexpr int Flag(ProtocolKind kind)
{
    // The protocol table's result flag, cast to the int key of the delegate map.
    return static_cast<int>(ProtocolOf(kind).resultFlag);
}

/// What one ParseResult call hands every delegate.
struct DispatchContext {
    const ResultDelegateMap& delegates;
    // Already trimmed by RecordFilter before any delegate runs.
    ProtocolResultVecStruct& working; ///< every delegate of the call gets this one copy
    framework::CScriptableCreator creator;
    double timeStamp;

    /// Calls the flag's delegate; false (and the error text logged) when there is none.
    bool Call(int flag, const char* errorText)
    {
        // The lookup is by exact flag; a delegate registered under a combined flag would not
        // match.
        const auto it = delegates.find(flag);
        if (it == delegates.end()) {
            KELVANE_LOG(s_log, framework::LOG_ERROR, errorText);
            return false;
        }
        const CProtocolAsyncResultsHandler::ResultDelegate resultDelegate = it->second;
        // The delegate receives the whole bundle, not just the element that triggered the call,
        // and picks out its own kind of results.
        resultDelegate(working, creator, timeStamp);
        return true;
    }
};

/// A delegate that deleted objects of a section are also reported to.
struct DeletedTarget {
    int flag;
    const char* debugText; ///< logged before the call, or null
    const char* errorText;
};

/// One kind of result of a section's element. A row with targets is the
/// deleted-objects row: it calls each target once and has its own mark.
template <class Element>
struct StatsRow {
    // Tests whether an element carries this row's results. flag is 0 in deleted-object rows, whose
    // targets carry the flags instead.
    bool (*has)(const Element&);
    int flag;
    const char* debugText;
    const char* errorText;
    // Left empty for ordinary rows.
    std::span<const DeletedTarget> targets = {};
};

template <class Element>
struct StatsSection {
    const char* headerText;
    const char* closingText; ///< null: none
    // Row order is the order of calls within an element and fixes each row's bit in RowMask.
    std::span<const StatsRow<Element>> rows;
};

// Builds a captureless lambda that converts to the row's has function pointer; the macro is
// undefined once the tables are built.
#define KELVANE_HAS(ELEMENT, MEMBER) [](const ELEMENT& e) { return !e.MEMBER.empty(); }

using NgcElement = ngc_1_bll::NgcStatsNotification_t;
using NgsElement = ngs_1_bll::NgsStatsNotification_t;
using BfdElement = BFD_1_bll::BfdStatsNotification_t;

// Deleted NGC objects are reported to both LSP delegates.
constexpr DeletedTarget s_ngcDeleted[] = {
    {Flag(ProtocolKind::LdpLsp), "Check Delete LDP LSP results.", "Unable to find results delegate for LDP LSP result"},
    {Flag(ProtocolKind::RsvpLsp), "Check Delete RSVP LSP results.",
     "Unable to find results delegate for RSVP LSP result"},
};

// Within one element, rows run in this order: BGP's delegate before ISIS and so on, with deleted
// objects before LDP LSP results.
constexpr StatsRow<NgcElement> s_ngcRows[] = {
    {KELVANE_HAS(NgcElement, bgpResults), Flag(ProtocolKind::Bgp), "Received BGP results.",
     "Unable to find results delegate for BGP result"},
    {KELVANE_HAS(NgcElement, isisResults), Flag(ProtocolKind::Isis), "Received ISIS results.",
     "Unable to find results delegate for ISIS result"},
    {KELVANE_HAS(NgcElement, ospfv2Results), Flag(ProtocolKind::Ospfv2), "Received OSPFv2 results.",
     "Unable to find results delegate for OSPFv2 result"},
    {KELVANE_HAS(NgcElement, ospfv3Results), Flag(ProtocolKind::Ospfv3), "Received OSPFv3 results.",
     "Unable to find results delegate for OSPFv3 result"},
    {KELVANE_HAS(NgcElement, ldpResults), Flag(ProtocolKind::Ldp), "Received LDP results.",
     "Unable to find results delegate for LDP result"},
    {KELVANE_HAS(NgcElement, deletedObjects), 0, "Received Delete NGC LSP results.", nullptr, s_ngcDeleted},
    {KELVANE_HAS(NgcElement, ldpLspResults), Flag(ProtocolKind::LdpLsp), "Received LDP LSP results.",
     "Unable to find results delegate for LDP LSP result"},
    {KELVANE_HAS(NgcElement, rsvpResults), Flag(ProtocolKind::Rsvp), "Received RSVP results.",
     "Unable to find results delegate for RSVP result"},
    {KELVANE_HAS(NgcElement, rsvpLspResults), Flag(ProtocolKind::RsvpLsp), "Received RSVP Lsp results.",
     "Unable to find results delegate for RSVP Lsp result"},
    {KELVANE_HAS(NgcElement, ripResults), Flag(ProtocolKind::Rip), "Received RIP results.",
     "Unable to find results delegate for RIP result"},
};

constexpr StatsRow<NgsElement> s_ngsRows[] = {
    {KELVANE_HAS(NgsElement, lacpResults), Flag(ProtocolKind::Lacp), "Received LACP results.",
     "Unable to find results delegate for LACP result"},
    {KELVANE_HAS(NgsElement, mstpResults), Flag(ProtocolKind::Mstp), "Received MSTP results.",
     "Unable to find results delegate for MSTP result"},
};

constexpr DeletedTarget s_bfdDeleted[] = {
    {Flag(ProtocolKind::BfdIpv4Session), nullptr,
     "Unable to find results delegate for BFD ipv4 delete session results"},
    {Flag(ProtocolKind::BfdIpv6Session), nullptr,
     "Unable to find results delegate for BFD ipv6 delete session results"},
};

constexpr StatsRow<BfdElement> s_bfdRows[] = {
    {KELVANE_HAS(BfdElement, bfdRouterResults), Flag(ProtocolKind::Bfd), "Received BFD results.",
     "Unable to find results delegate for BFD result"},
    {KELVANE_HAS(BfdElement, deletedObjects), 0, "Received Delete BFD Session results.", nullptr, s_bfdDeleted},
    {KELVANE_HAS(BfdElement, bfdIpv4SessionResults), Flag(ProtocolKind::BfdIpv4Session),
     "Received BFD IPv4 Session results.", "Unable to find results delegate for BFD IPv4 Session result"},
    {KELVANE_HAS(BfdElement, bfdIpv6SessionResults), Flag(ProtocolKind::BfdIpv6Session),
     "Received BFD IPv6 Session results.", "Unable to find results delegate for BFD IPv6 Session result"},
};

#undef KELVANE_HAS

constexpr StatsSection<NgcElement> s_ngcSection{"Received StatsNotification for NGC daemon Stats of size ",
                                                "Completed updating NGC stats results", s_ngcRows};
// This section has no closing log line.
constexpr StatsSection<NgsElement> s_ngsSection{"Received StatsNotification for NGS deamone Stats of size ", nullptr,
                                                s_ngsRows};
constexpr StatsSection<BfdElement> s_bfdSection{"Received StatsNotification for BFD Stats of size ",
                                                "Completed updating BFD stats results", s_bfdRows};

/// The rows of a section that one element has results for, one bit per row.
using RowMask = std::uint32_t;
// Row r sets bit 1 << r, so a section may have at most 32 rows. Example: an NGC element with only
// BGP and RIP results sets bits 0 and 9, giving mask 0x201.
static_assert(std::size(s_ngcRows) <= 32 && std::size(s_ngsRows) <= 32 && std::size(s_bfdRows) <= 32);

/// What the walk over a section needs of its elements, taken before any
/// delegate runs: the delegates may change the bundle they are given while
/// the walk goes on.
template <class Element>
std::vector<RowMask> SectionShape(const std::vector<Element>& elements, const StatsSection<Element>& section)
{
    // One mask per element, in element order, taken while the bundle is still as the filter left
    // it.
    std::vector<RowMask> shape;
    shape.reserve(elements.size());
    for (const Element& element : elements) {
        RowMask mask = 0;
        for (std::size_t r = 0; r < section.rows.size(); ++r)
            if (section.rows[r].has(element))
                mask |= RowMask{1} << r;
        shape.push_back(mask);
    }
    return shape;
}

/// A section of several elements: each flag's delegate is called at most
/// once, on the first element that carries its kind of result.
template <class Element>
void DispatchSection(DispatchContext& context, const std::vector<RowMask>& shape,
                     const StatsSection<Element>& section)
{
    // A section with no elements logs nothing at all.
    if (shape.empty())
        return;
    KELVANE_LOG(s_log, framework::LOG_INFO, section.headerText << shape.size());
    // Holds the flags whose delegate already ran in this section. A flag with no delegate is not
    // marked, so the next element carrying it tries again and logs the error again.
    std::set<int> marks;
    // Set once any deleted target's delegate runs. After that the deleted row is skipped for all
    // later elements, and the target's flag also counts as done for its ordinary row.
    bool deletedMark = false;
    for (const RowMask mask : shape) {
        for (std::size_t r = 0; r < section.rows.size(); ++r) {
            const StatsRow<Element>& row = section.rows[r];
            if ((mask & (RowMask{1} << r)) == 0)
                continue;
            if (row.targets.empty()) {
                // A delegate runs at most once per section, on the first element that carries its
                // kind of result.
                if (marks.count(row.flag))
                    continue;
                KELVANE_LOG(s_log, framework::LOG_DEBUG, row.debugText);
                if (context.Call(row.flag, row.errorText))
                    marks.insert(row.flag);
                continue;
            }
            if (deletedMark)
                continue;
            KELVANE_LOG(s_log, framework::LOG_DEBUG, row.debugText);
            for (const DeletedTarget& target : row.targets) {
                if (target.debugText)
                    KELVANE_LOG(s_log, framework::LOG_DEBUG, target.debugText);
                if (context.Call(target.flag, target.errorText)) {
                    deletedMark = true;
                    marks.insert(target.flag);
                }
            }
        }
    }
    if (section.closingText)
        KELVANE_LOG(s_log, framework::LOG_INFO, section.closingText);
}

/// A section of plain records: one delegate call for the whole section.
struct PlainSection {
    const char* headerText;
    int flag;
    const char* debugText;
    const char* errorText;
    const char* closingText;
};

constexpr PlainSection s_pimSection{"Received StatsNotification for PIM Stats of size ", Flag(ProtocolKind::Pim),
                                    "Received PIM results.", "Unable to find results delegate for PIM result",
                                    "Completed updating PIM stats results"};
constexpr PlainSection s_stpSection{"Received StatsNotification for STP Stats of size ", Flag(ProtocolKind::Stp),
                                    "Received STP results.", "Unable to find results delegate for STP result",
                                    "Completed updating STP stats results"};

// PIM and STP make one call however many records there are, and the closing text is logged even
// when the delegate is missing.
void DispatchPlainSection(DispatchContext& context, size_t count, const PlainSection& section)
{
    if (count == 0)
        return;
    KELVANE_LOG(s_log, framework::LOG_INFO, section.headerText << count);
    KELVANE_LOG(s_log, framework::LOG_DEBUG, section.debugText);
    context.Call(section.flag, section.errorText);
    KELVANE_LOG(s_log, framework::LOG_INFO, section.closingText);
}

/// The head of a record that names a router configuration, or null.
template <class Record> const kelvane_1_bll::RoutingResult_t* HeadOf(const Record& record)
{
    // Chosen at compile time: records with a RoutingResult member, or one nested in
    // BfdSessionResults, yield its address. Other records yield null, and the filter always keeps
    // them.
    if constexpr (requires { record.RoutingResult; })
        return &record.RoutingResult;
    else if constexpr (requires { record.BfdSessionResults.RoutingResult; })
        return &record.BfdSessionResults.RoutingResult;
    else
        return nullptr;
}

/// Drops from a bundle the records of configurations that the sending port
/// does not serve, as the state path does with its entries. A record whose
/// handle names no configuration is kept: it cannot be handed to the wrong
/// one.
class RecordFilter {
public:
    explicit RecordFilter(const core::CPort& port) : m_port(port) {}

    // Element sections are filtered member by member through VisitMembers, while the PIM and STP
    // vectors are filtered as records directly.
    void Apply(ProtocolResultVecStruct& bundle)
    {
        for (auto& element : bundle.NgcResultVec)
            ApplyToElement(element);
        for (auto& element : bundle.NgsResultVec)
            ApplyToElement(element);
        for (auto& element : bundle.BfdResultVec)
            ApplyToElement(element);
        Apply(bundle.PimResultVec);
        Apply(bundle.StpResultVec);
    }
    bool Dropped() const { return m_dropped != 0; }

private:
    template <class Element> void ApplyToElement(Element& element)
    {
        // Each member is passed to the vector overload of Apply; the first two arguments of the
        // visitor are ignored.
        Element::VisitMembers(element, [this](std::string_view, auto, auto& records) { Apply(records); });
    }

    template <class Record> void Apply(std::vector<Record>& records)
    {
        // erase_if returns how many records it removed. Example: 7 records, of which 2 name
        // configurations the port does not serve, leave 5 and add 2 to m_dropped.
        m_dropped += std::erase_if(records, [this](const Record& record) {
            const kelvane_1_bll::RoutingResult_t* head = HeadOf(record);
            return head && !Keeps(head->BllHandle);
        });
    }

    // Unknown handles, and objects that are neither a configuration nor a configuration's child,
    // are kept. Only a configuration that resolves and is not served by the port is dropped.
    bool Keeps(std::uint32_t handle)
    {
        framework::CScriptable* object = framework::CHandleRegistry::Instance().Find(handle);
        if (!object)
            return true;
        // The handle names a configuration or one of its children.
        const framework::CScriptable* named = object->IsTypeOf(CRouterConfig::CLASS_ID) ? object : object->GetParent();
        if (!named || !named->IsTypeOf(CRouterConfig::CLASS_ID))
            return true;
        const auto* config = static_cast<const CRouterConfig*>(named);
        if (PortServes(m_port, *config))
            return true;
        KELVANE_LOG(s_log, framework::LOG_WARN, "Received statistics for router " << config->GetName() << " from port "
                                                    << m_port.GetName() << ", which does not serve it.");
        return false;
    }

    // Held by reference, so the filter must not outlive the port.
    const core::CPort& m_port;
    std::size_t m_dropped = 0;
};

/// How one interface's statistics notification is decoded and logged.
struct StatsInterface {
    const char* name;
    // The same level is used for both the received line and the finished line.
    int receivedLevel;
    const char* receivedText;
    const char* finishedText;
    // Whether the finished line gets the record count appended.
    bool finishedWithCount;
    /// Fills the bundle's vector of the interface.
    void (*decode)(const molbus::Message&, ProtocolResultVecStruct&);
};

const StatsInterface s_statsInterfaces[] = {
    {DaemonInterfaceName(NGC_STACK), framework::LOG_DEBUG, "Received ncg_1.StatsNotification of size ",
     "Finished processing ngc_1.StatsNotification", false,
     [](const molbus::Message& m, ProtocolResultVecStruct& r) { ngc_1_bll::DecodeStatsNotification(m, r.NgcResultVec); }},
    {DaemonInterfaceName(NGS_STACK), framework::LOG_INFO, "Received ngs_1.StatsNotification of size ",
     "Finished processing ngs_1.StatsNotification of size ", true,
     [](const molbus::Message& m, ProtocolResultVecStruct& r) { ngs_1_bll::DecodeStatsNotification(m, r.NgsResultVec); }},
    {DaemonInterfaceName(STP_STACK), framework::LOG_INFO, "Received STP_1.StatsNotification of size ",
     "Finished processing STP_1.StatsNotification of size ", true,
     [](const molbus::Message& m, ProtocolResultVecStruct& r) { STP_1_bll::DecodeStatsNotification(m, r.StpResultVec); }},
    {DaemonInterfaceName(PIM_STACK), framework::LOG_INFO, "Received PIM_1.StatsNotification of size ",
     "Finished processing PIM_1.StatsNotification of size ", true,
     [](const molbus::Message& m, ProtocolResultVecStruct& r) { PIM_1_bll::DecodeStatsNotification(m, r.PimResultVec); }},
    {DaemonInterfaceName(BFD_STACK), framework::LOG_INFO, "Received BFD_1.StatsNotification of size ",
     "Finished processing BFD_1.StatsNotification of size ", true,
     [](const molbus::Message& m, ProtocolResultVecStruct& r) { BFD_1_bll::DecodeStatsNotification(m, r.BfdResultVec); }},
};

/// The records of a bundle, of which one notification fills one vector.
size_t RecordCount(const ProtocolResultVecStruct& r)
{
    // A bundle starts empty, so the sum equals the size of the one vector that the decoder filled.
    return r.NgcResultVec.size() + r.NgsResultVec.size() + r.StpResultVec.size() + r.PimResultVec.size() +
           r.BfdResultVec.size();
}

} // namespace

void CProtocolAsyncResultsHandler::CollectProtocolResult(unsigned short, molbus::Message* msg, void* userContext)
{
    if (!msg) {
        if (!userContext)
            KELVANE_LOG(s_log, framework::LOG_ERROR, "Invalid userContext. ProtocolResult ignored.");
        else
            KELVANE_LOG(s_log, framework::LOG_ERROR, "Invalid protocol stats notification");
        return;
    }
    if (msg->get_msg_type() != 0) {
        KELVANE_LOG(s_log, framework::LOG_ERROR, "Invalid protocol stats notification");
        return;
    }
    const std::string setName = msg->get_message_set_name();
    // Set names are matched against the table in order; a name that is not in the table is dropped
    // without a log line.
    for (const StatsInterface& iface : s_statsInterfaces) {
        if (setName != iface.name)
            continue;
        // A missing context is reported only for a recognised set name.
        if (!userContext) {
            KELVANE_LOG(s_log, framework::LOG_ERROR, "Invalid userContext. ProtocolResult ignored.");
            return;
        }
        ProtocolResultVecStruct results;
        iface.decode(*msg, results);
        // Counted before Dispatch filters, so both log lines show the decoded count, not the count
        // that was delivered.
        const size_t count = RecordCount(results);
        KELVANE_LOG(s_log, iface.receivedLevel, iface.receivedText << count);
        Instance().Dispatch(results, *static_cast<const core::CPort*>(userContext));
        if (iface.finishedWithCount)
            KELVANE_LOG(s_log, iface.receivedLevel, iface.finishedText << count);
        else
            KELVANE_LOG(s_log, iface.receivedLevel, iface.finishedText);
        return;
    }
}

void CProtocolAsyncResultsHandler::ParseResult(const ProtocolResultVecStruct& results, const core::CPort& port)
{
    // The caller's bundle is copied, because the filter and the delegates change the bundle they
    // work on.
    ParseResult(ProtocolResultVecStruct(results), port);
}

void CProtocolAsyncResultsHandler::ParseResult(ProtocolResultVecStruct&& results, const core::CPort& port)
{
    ProtocolResultVecStruct working = std::move(results);
    Dispatch(working, port);
}

void CProtocolAsyncResultsHandler::Dispatch(ProtocolResultVecStruct& working, const core::CPort& port)
{
    // One time stamp is shared by every delegate of this dispatch.
    const double timeStamp = framework::CTimer::GetCurrentSystemTickTimeInSec();
    DispatchContext context{m_resultDelegateMap, working, framework::CScriptableCreator(), timeStamp};
    KELVANE_LOG(s_log, framework::LOG_INFO, "Received NgcStatsNotification");
    RecordFilter filter(port);
    // Filtering comes before the shapes, so rows are marked only for records that the sender
    // serves.
    filter.Apply(context.working);
    const ProtocolResultVecStruct& bundle = context.working;
    // Shapes and counts are taken before the first delegate runs, because delegates may change the
    // bundle. Later sections follow these snapshots, not the bundle's sizes at the time they run.
    const std::vector<RowMask> ngc = SectionShape(bundle.NgcResultVec, s_ngcSection);
    const std::vector<RowMask> ngs = SectionShape(bundle.NgsResultVec, s_ngsSection);
    const std::vector<RowMask> bfd = SectionShape(bundle.BfdResultVec, s_bfdSection);
    const std::size_t pimCount = bundle.PimResultVec.size();
    const std::size_t stpCount = bundle.StpResultVec.size();
    // Sections run in a fixed order: NGC, NGS, PIM, STP, then BFD.
    DispatchSection(context, ngc, s_ngcSection);
    DispatchSection(context, ngs, s_ngsSection);
    DispatchPlainSection(context, pimCount, s_pimSection);
    DispatchPlainSection(context, stpCount, s_stpSection);
    DispatchSection(context, bfd, s_bfdSection);
    KELVANE_LOG(s_log, framework::LOG_INFO, "Completed StatsNotification");
}

} // namespace zel::kelvane
