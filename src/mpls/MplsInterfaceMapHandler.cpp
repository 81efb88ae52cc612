/*
 * Keeps a map from MPLS interface handle to an entry with the handles of its instance and
 * router-config session, its label counts and a bound flag. Entries are inserted and erased by
 * handle, their stats set from the daemon's counts or reset, and the Retrieve and Check methods
 * summarise them. Objects are held by handle and looked up live each time. CountedSession decides
 * whether an entry counts at all: the interface and the session must both still be live.
 */
#include "mpls/MplsInterfaceMapHandler.h"

#include <charconv>
#include <sstream>
#include <utility>

#include "core/MplsIf.h"
#include "frame/FileLogger.h"
#include "frame/LiveObject.h"
#include "framework/Exceptions.h"
#include "framework/Scriptable.h"
#include "framework/TaskManager.h"
#include "model/RouterConfig.h"

namespace zel::kelvane {
namespace {

CFileLogger s_log("vorsand.kelvane.mpls");

// Yields once every 100 reported interfaces.
constexpr size_t SUMMARY_YIELD_EVERY = 100;

/// The daemon's counts are taken as sent; a total below the unresolved count
/// yields 0 resolved labels rather than a wrapped number.
uint32_t ResolvedLabels(uint32_t total, uint32_t unresolved)
{
    return total > unresolved ? total - unresolved : 0;
}

// Used in log lines; a handle with no live object prints as "(deleted)".
std::string NameOf(framework::ObjectHandle handle)
{
    const framework::CScriptable* object = FindLiveObject<framework::CScriptable>(handle);
    return object ? object->GetName() : std::string("(deleted)");
}

const char* YesNo(bool flag)
{
    return flag ? "Yes" : "No";
}

// Ten characters hold any uint32_t (4294967295 at most), so to_chars always fits and ptr marks the
// end of the digits written.
void AppendNumber(std::string& text, uint32_t value)
{
    char digits[10];
    text.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

/// Switches a collection's change notification off for its lifetime and
/// restores what it was, also when the walk throws.
template <class T>
class CNotifyPause {
public:
    // Reads the current flag before switching it off, so the destructor puts back the caller's
    // setting.
    explicit CNotifyPause(framework::CollectionProperty<T>& c) : m_collection(c), m_was(c.GetEnableNotify())
    {
        c.EnableNotify(false);
    }
    ~CNotifyPause() { m_collection.EnableNotify(m_was); }
    CNotifyPause(const CNotifyPause&) = delete;
    CNotifyPause& operator=(const CNotifyPause&) = delete;

private:
    framework::CollectionProperty<T>& m_collection;
    bool m_was;
};

} // namespace

CMplsInterfaceMapHandler& CMplsInterfaceMapHandler::Instance()
{
    static CMplsInterfaceMapHandler instance;
    return instance;
}

CMplsInterfaceMapHandler::~CMplsInterfaceMapHandler() = default;

// The session is the instance itself when it is a CRouterConfig, otherwise its parent when that is
// one; anything else, null included, throws CZelLogicError. A new entry starts with zero counts
// and unbound. An existing handle keeps its entry and false is returned.
bool CMplsInterfaceMapHandler::InsertInstanceMapEntry(uint32_t handle, framework::CScriptable* instance)
{
    KELVANE_LOG(s_log, framework::LOG_DEBUG,
                "Inserting instance map for mpls if: " << handle << " --> "
                                                       << (instance ? instance->GetName() : std::string()));
    framework::CScriptable* session = nullptr;
    if (instance && instance->IsTypeOf(CRouterConfig::CLASS_ID)) {
        session = instance;
    } else {
        framework::CScriptable* parent = instance ? instance->GetParent() : nullptr;
        if (parent && parent->IsTypeOf(CRouterConfig::CLASS_ID))
            session = parent;
    }
    if (!session)
        throw framework::CZelLogicError(framework::FormatAssertion(
            "Invalid mpls instance", "instance->GetParent()->IsTypeOf(KELVANE_RouterConfig) == true", __FILE__,
            __LINE__));
    return m_entries
        .try_emplace(handle, InstanceMapEntry{instance->GetObjectHandle(), session->GetObjectHandle(), 0, 0, false})
        .second;
}

bool CMplsInterfaceMapHandler::EraseInstanceMapEntry(uint32_t handle)
{
    KELVANE_LOG(s_log, framework::LOG_DEBUG, "Erasing instance map for mpls if: " << handle);
    // True only when an entry was removed.
    return m_entries.erase(handle) == 1;
}

const CMplsInterfaceMapHandler::InstanceMapEntry* CMplsInterfaceMapHandler::Find(uint32_t handle) const
{
    const auto it = m_entries.find(handle);
    if (it != m_entries.end())
        return &it->second;
    KELVANE_LOG(s_log, framework::LOG_DEBUG, "No interface handle " << handle << " found in map.");
    return nullptr;
}

CMplsInterfaceMapHandler::InstanceMapEntry* CMplsInterfaceMapHandler::Find(uint32_t handle)
{
    // The non-const overload reuses the const lookup and casts the constness back off, as the
    // handler itself is non-const here.
    return const_cast<InstanceMapEntry*>(std::as_const(*this).Find(handle));
}

// Returns the session only when the handle's interface and the entry's session are both live,
// otherwise logs and returns null. Entries it rejects are left out of every count and report.
CRouterConfig* CMplsInterfaceMapHandler::CountedSession(uint32_t handle, const InstanceMapEntry& entry) const
{
    if (!FindLiveObject<core::CMplsIf>(handle)) {
        KELVANE_LOG(s_log, framework::LOG_DEBUG, "The mpls interface of handle " << handle << " no longer exists.");
        return nullptr;
    }
    auto* session = FindLiveObject<CRouterConfig>(entry.session);
    if (!session)
        KELVANE_LOG(s_log, framework::LOG_DEBUG, "The session of interface handle " << handle << " no longer exists.");
    return session;
}

framework::CScriptable* CMplsInterfaceMapHandler::FindInstance(uint32_t handle) const
{
    const InstanceMapEntry* entry = Find(handle);
    return entry ? FindLiveObject<framework::CScriptable>(entry->instance) : nullptr;
}

framework::CScriptable* CMplsInterfaceMapHandler::FindSession(uint32_t handle) const
{
    const InstanceMapEntry* entry = Find(handle);
    return entry ? CountedSession(handle, *entry) : nullptr;
}

framework::ObjectHandle CMplsInterfaceMapHandler::FindSessionHandle(uint32_t handle) const
{
    const InstanceMapEntry* entry = Find(handle);
    // Returns the stored handle without checking that the session still lives.
    return entry ? entry->session : 0;
}

// Stores the counts as given; false for an unknown handle.
bool CMplsInterfaceMapHandler::UpdateInterfaceStats(uint32_t handle, uint32_t total, uint32_t unresolved, bool bound)
{
    InstanceMapEntry* entry = Find(handle);
    if (!entry)
        return false;
    // The line first: building it may run out of memory, and the entry is
    // then left as it was.
    KELVANE_LOG(s_log, framework::LOG_DEBUG,
                "Updating interface " << handle << ": instance " << NameOf(entry->instance) << ", total=" << total
                                      << ", unresolved=" << unresolved << ", bound=" << (bound ? 1 : 0));
    entry->totalLabels = total;
    entry->unresolvedLabels = unresolved;
    entry->bound = bound;
    return true;
}

bool CMplsInterfaceMapHandler::ResetInterfaceStats(uint32_t handle)
{
    InstanceMapEntry* entry = Find(handle);
    if (!entry)
        return false;
    KELVANE_LOG(s_log, framework::LOG_DEBUG,
                "Resetting interface " << handle << " stats: instance " << NameOf(entry->instance));
    // Marks every label unresolved: total 8 with unresolved 2 becomes unresolved 8, so the
    // resolved count reads 0.
    entry->unresolvedLabels = entry->totalLabels;
    entry->bound = false;
    return true;
}

// Leaves info untouched when the entry is missing or does not count, before or after GetFecInfo.
// Otherwise it writes the FEC text, the session name, the router name (empty without one), a blank
// line, then total, resolved and bound lines.
void CMplsInterfaceMapHandler::RetrieveMplsInterfaceInfo(uint32_t handle, std::string& info) const
{
    const InstanceMapEntry* found = Find(handle);
    CRouterConfig* session = found ? CountedSession(handle, *found) : nullptr;
    if (!session)
        return;
    // A copy: the protocol's FEC text may change the map, and delete the
    // session, its router or the interface.
    const InstanceMapEntry entry = *found;
    const std::string fec = session->GetFecInfo(handle);
    session = CountedSession(handle, entry);
    if (!session)
        return;
    const framework::CScriptable* router = session->GetParent();
    std::ostringstream text;
    text << fec << "\n"
         << session->GetName() << "\n"
         << (router ? router->GetName() : std::string()) << "\n"
         << "\n"
         << "Total Labels: " << entry.totalLabels << "\n"
         << "Resolved Labels: " << ResolvedLabels(entry.totalLabels, entry.unresolvedLabels) << "\n"
         << "Bound: " << YesNo(entry.bound) << "\n";
    info = text.str();
}

// Zeros the four outputs and sums over counted entries only. An interface is resolved when it has
// labels and none unresolved. The result is true only when every counted entry is bound with none
// unresolved, and true when none counts. Example: (total 4, unresolved 0, bound) and (total 0,
// unresolved 0, bound) give totalIf 2, resolvedIf 1, totalLabels 4, resolvedLabels 4, true.
bool CMplsInterfaceMapHandler::CheckInterfacesResolved(uint32_t& totalIf, uint32_t& resolvedIf, uint32_t& totalLabels,
                                                       uint32_t& resolvedLabels) const
{
    totalIf = resolvedIf = totalLabels = resolvedLabels = 0;
    bool result = true;
    for (const auto& [handle, entry] : m_entries) {
        if (!CountedSession(handle, entry))
            continue;
        ++totalIf;
        totalLabels += entry.totalLabels;
        resolvedLabels += ResolvedLabels(entry.totalLabels, entry.unresolvedLabels);
        if (entry.totalLabels > 0 && entry.unresolvedLabels == 0)
            ++resolvedIf;
        if (!entry.bound || entry.unresolvedLabels != 0)
            result = false;
    }
    KELVANE_LOG(s_log, framework::LOG_DEBUG,
                "CheckInterfacesResolved: totalIf=" << totalIf << ", resolved=" << resolvedIf
                                                    << ", bound=" << (result ? 1 : 0));
    return result;
}

// Appends one row per counted interface to the four collections, with their notification off
// during the walk. A report is the FEC text followed by tab-separated total, resolved count and
// Yes or No for bound; resolved gets whether no label is unresolved.
void CMplsInterfaceMapHandler::RetrieveMplsBindingsSummary(framework::CollectionProperty<uint32_t>& protocols,
                                                           framework::CollectionProperty<uint32_t>& interfaces,
                                                           framework::CollectionProperty<bool>& resolved,
                                                           framework::CollectionProperty<std::string>& reports)
{
    // Other tasks run during the yields, and the protocol's FEC text may
    // change the map: walk the handles as they are now and find each entry
    // again.
    std::vector<uint32_t> handles;
    handles.reserve(m_entries.size());
    for (const auto& [handle, entry] : m_entries)
        handles.push_back(handle);
    const size_t count = handles.size();
    KELVANE_LOG(s_log, framework::LOG_DEBUG, "Retrieving binding info: " << count << " start");
    // Room for every handle is reserved up front, so the adds after reports.Add need no new
    // memory.
    protocols.Reserve(protocols.Count() + count);
    interfaces.Reserve(interfaces.Count() + count);
    resolved.Reserve(resolved.Count() + count);
    reports.Reserve(reports.Count() + count);
    {
        CNotifyPause<uint32_t> pauseProtocols(protocols);
        CNotifyPause<uint32_t> pauseInterfaces(interfaces);
        CNotifyPause<bool> pauseResolved(resolved);
        CNotifyPause<std::string> pauseReports(reports);

        size_t done = 0;
        for (uint32_t handle : handles) {
            const auto found = m_entries.find(handle);
            if (found == m_entries.end()) {
                KELVANE_LOG(s_log, framework::LOG_DEBUG, "Interface handle " << handle << " left the map; skipped");
                continue;
            }
            // A copy, as the yields or GetFecInfo may erase the map entry.
            const InstanceMapEntry entry = found->second;
            CRouterConfig* session = CountedSession(handle, entry);
            if (!session)
                continue;
            std::string report = session->GetFecInfo(handle);
            // The protocol's FEC text may delete the session, its router or the interface.
            session = CountedSession(handle, entry);
            if (!session)
                continue;
            report += '\t';
            AppendNumber(report, entry.totalLabels);
            report += '\t';
            AppendNumber(report, ResolvedLabels(entry.totalLabels, entry.unresolvedLabels));
            report += '\t';
            report += YesNo(entry.bound);
            KELVANE_LOG(s_log, framework::LOG_DEBUG, "Info for if: " << handle << ": [" << report << "]");
            // The report first: its copy may run out of memory, and the
            // others, in the room reserved, cannot; a failure leaves the
            // four lists of equal length.
            reports.Add(report);
            interfaces.Add(handle);
            protocols.Add(session->GetObjectHandle());
            resolved.Add(entry.unresolvedLabels == 0);
            if (++done % SUMMARY_YIELD_EVERY == 0) {
                KELVANE_LOG(s_log, framework::LOG_DEBUG, "  " << done << " interfaces retrieved");
                framework::CTaskManager::Instance().CtmYield(0);
            }
        }
    }
    // Logged after the block, when the four collections have their notification setting back.
    KELVANE_LOG(s_log, framework::LOG_DEBUG, "Retrieving binding info: done");
}

// Appends the handle and bound flag of each counted entry. It calls no FEC text and never yields,
// so it walks the map directly.
void CMplsInterfaceMapHandler::RetrieveMplsBindingsStateSummary(std::vector<unsigned>& handles,
                                                                std::vector<bool>& boundFlags) const
{
    KELVANE_LOG(s_log, framework::LOG_DEBUG, "Retrieving binding state info: " << m_entries.size() << " start");
    handles.reserve(handles.size() + m_entries.size());
    boundFlags.reserve(boundFlags.size() + m_entries.size());
    for (const auto& [handle, entry] : m_entries) {
        if (!CountedSession(handle, entry))
            continue;
        handles.push_back(handle);
        boundFlags.push_back(entry.bound);
    }
    KELVANE_LOG(s_log, framework::LOG_DEBUG, "Retrieving binding state info: done");
}

} // namespace zel::kelvane
