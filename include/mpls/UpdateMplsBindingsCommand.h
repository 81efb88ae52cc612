#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frame/Export.h"
#include "frame/MetaClassPattern.h"
#include "framework/Command.h"

namespace zel::kelvane {

/// Has the ngc_1 daemons hand MPLS interfaces, with their resolved labels,
/// to the traffic generators: one "ngc_1.SendInterfaceToGenerator" request
/// per port that owns some of the interfaces.
class KELVANE_EXPORT CUpdateMplsBindingsCommand : public framework::CCommand {
    KELVANE_DECLARE_META_CLASS(UpdateMplsBindingsCommand)

    static constexpr framework::PropId PROP_INTERFACE_LIST = CLASS_ID + 1;
    static constexpr framework::PropId PROP_UPDATE_PARTIAL = CLASS_ID + 2;

    /// Handles of MPLS interfaces.
    framework::CollectionProperty<uint32_t>& GetInterfaceList() { return GetCollection<uint32_t>(PROP_INTERFACE_LIST); }
    const framework::CollectionProperty<uint32_t>& GetInterfaceList() const
    {
        return GetCollection<uint32_t>(PROP_INTERFACE_LIST);
    }
    const framework::CollectionProperty<uint32_t>& GetConstInterfaceList() const
    {
        return GetCollection<uint32_t>(PROP_INTERFACE_LIST);
    }
    bool GetUpdatePartial() const { return GetBool(PROP_UPDATE_PARTIAL); }
    void SetUpdatePartial(bool partial) { Set(PROP_UPDATE_PARTIAL, partial); }

    bool DoReset() override { return true; }
    /// Fails, naming the ports, when a port's request failed.
    void DoRun() override;

    /// Groups the interfaces by the port of the router that resolves them and
    /// sends each port one request; handles of no known MPLS interface are
    /// skipped. Every port is served but one deleted during an earlier
    /// port's send, which is skipped; false when a port's request failed.
    static bool UpdateMplsBindings(std::vector<uint32_t> handles, bool updatePartial);

protected:
    CUpdateMplsBindingsCommand() = default;
    ~CUpdateMplsBindingsCommand() override = default;

private:
    /// UpdateMplsBindings, appending the names of the ports whose request failed.
    static bool UpdateMplsBindings(const std::vector<uint32_t>& handles, bool updatePartial,
                                   std::vector<std::string>& failedPorts);
};

} // namespace zel::kelvane
