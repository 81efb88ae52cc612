#pragma once

#include <cstdint>
#include <map>

#include "frame/Export.h"

namespace zel::framework {
class CScriptable;
}

namespace zel::kelvane {

/// The record of which protocol object resolves the labels of each MPLS
/// interface, by the interface's object handle, and how far that resolution
/// has got. The per-protocol plug-ins enter and erase interfaces; the map
/// owns none of the objects it names.
class KELVANE_EXPORT CMplsInterfaceMapHandler {
public:
    struct InstanceMapEntry {
        /// The protocol object that resolves the labels.
        framework::CScriptable* instance = nullptr;
        /// The router configuration responsible: the instance itself or its parent.
        framework::CScriptable* session = nullptr;
        std::uint32_t totalLabels = 0;
        std::uint32_t unresolvedLabels = 0;
        bool bound = false;
    };

    static CMplsInterfaceMapHandler& Instance();
    virtual ~CMplsInterfaceMapHandler();

    /// False, keeping the first entry, when the handle is present. Throws
    /// CZelLogicError when neither the instance nor its parent is a router configuration.
    bool InsertInstanceMapEntry(std::uint32_t handle, framework::CScriptable* instance);
    bool EraseInstanceMapEntry(std::uint32_t handle);
    /// Null for a handle not in the map.
    framework::CScriptable* FindSession(std::uint32_t handle);

private:
    CMplsInterfaceMapHandler() = default;
    const InstanceMapEntry* FindEntry(std::uint32_t handle) const;

    std::map<std::uint32_t, InstanceMapEntry> m_instanceMap;
};

} // namespace zel::kelvane
