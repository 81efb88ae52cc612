#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "frame/Export.h"
#include "framework/Property.h"
#include "framework/Types.h"

namespace zel::framework {
class CScriptable;
}

namespace zel::kelvane {

class CRouterConfig;

/// The record of each MPLS interface whose labels a protocol object of a
/// per-protocol plug-in resolves: that object, its router configuration (the
/// session), and the label counts and bound flag the daemon last reported.
/// Keyed by the interface's handle; every walk visits ascending handles.
///
/// Objects are held by handle and looked up at each use, so an entry never
/// reaches an object deleted since its insertion (nor another object that
/// took its memory). An entry whose MPLS interface or session is gone or
/// marked deleted, and which nothing erased, counts as absent: the walks
/// leave it out, and FindSession and RetrieveMplsInterfaceInfo answer as for
/// a handle not in the map.
///
/// An operation that runs out of memory leaves the map as it was.
class KELVANE_EXPORT CMplsInterfaceMapHandler {
public:
    static CMplsInterfaceMapHandler& Instance();

    /// `instance` is a router configuration or a direct child of one, which
    /// then becomes the session; anything else raises CZelLogicError and
    /// leaves the map unchanged. False, keeping the first entry, for a handle
    /// already present.
    bool InsertInstanceMapEntry(uint32_t handle, framework::CScriptable* instance);
    bool EraseInstanceMapEntry(uint32_t handle);
    framework::CScriptable* FindInstance(uint32_t handle) const;
    framework::CScriptable* FindSession(uint32_t handle) const;

    bool UpdateInterfaceStats(uint32_t handle, uint32_t total, uint32_t unresolved, bool bound);
    /// Every label counts as unresolved again, and the interface as not bound.
    bool ResetInterfaceStats(uint32_t handle);

    /// Replaces `info` with the FEC, session, router and label counts of the
    /// interface, one per line; leaves it as it was for an unknown handle,
    /// and when the session's GetFecInfo deletes the session, its router or
    /// the interface.
    void RetrieveMplsInterfaceInfo(uint32_t handle, std::string& info) const;
    /// True when every interface is bound and has no unresolved label (also
    /// for an empty map). An interface counts as resolved only with labels.
    bool CheckInterfacesResolved(uint32_t& totalIf, uint32_t& resolvedIf, uint32_t& totalLabels,
                                 uint32_t& resolvedLabels) const;
    /// Appends one element per interface to each list; yields every 100
    /// interfaces. An interface erased, or whose session or interface went,
    /// during a yield or its session's GetFecInfo is left out of all four
    /// lists.
    void RetrieveMplsBindingsSummary(framework::CollectionProperty<uint32_t>& protocols,
                                     framework::CollectionProperty<uint32_t>& interfaces,
                                     framework::CollectionProperty<bool>& resolved,
                                     framework::CollectionProperty<std::string>& reports);
    void RetrieveMplsBindingsStateSummary(std::vector<unsigned>& handles, std::vector<bool>& boundFlags) const;

    virtual ~CMplsInterfaceMapHandler();
    CMplsInterfaceMapHandler(const CMplsInterfaceMapHandler&) = delete;
    CMplsInterfaceMapHandler& operator=(const CMplsInterfaceMapHandler&) = delete;

private:
    /// Groups many interfaces of one session without looking the session up for each.
    friend class CUpdateMplsBindingsCommand;

    struct InstanceMapEntry {
        framework::ObjectHandle instance;
        framework::ObjectHandle session;
        uint32_t totalLabels;
        uint32_t unresolvedLabels;
        bool bound;
    };

    CMplsInterfaceMapHandler() = default;
    /// The entry of a handle; null, with the "No interface handle" line, when absent.
    const InstanceMapEntry* Find(uint32_t handle) const;
    InstanceMapEntry* Find(uint32_t handle);
    /// The session of an entry that counts; null, with a line, for one whose
    /// MPLS interface or session is gone or marked deleted. The one rule of
    /// what counts, for every walk and view.
    CRouterConfig* CountedSession(uint32_t handle, const InstanceMapEntry& entry) const;
    /// The handle of the session an entry names, live or not; 0, with the
    /// "No interface handle" line, when the entry is absent.
    framework::ObjectHandle FindSessionHandle(uint32_t handle) const;

    std::map<uint32_t, InstanceMapEntry> m_entries;
};

} // namespace zel::kelvane
