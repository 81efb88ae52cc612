#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frame/Export.h"
#include "frame/MetaClassPattern.h"
#include "framework/Command.h"

namespace zel::core {
class CPort;
}

namespace zel::kelvane {

/// Has the daemons of every online port of the active project reset the
/// counters and event logs of the listed protocols.
class KELVANE_EXPORT CResultsClearRoutingCommand : public framework::CCommand {
    KELVANE_DECLARE_META_CLASS(ResultsClearRoutingCommand)

    static constexpr framework::PropId PROP_PROTOCOL_LIST = CLASS_ID + 4;

    framework::CollectionProperty<std::string>& GetProtocolList()
    {
        return GetCollection<std::string>(PROP_PROTOCOL_LIST);
    }
    const framework::CollectionProperty<std::string>& GetProtocolList() const
    {
        return GetCollection<std::string>(PROP_PROTOCOL_LIST);
    }
    const framework::CollectionProperty<std::string>& GetConstProtocolList() const
    {
        return GetCollection<std::string>(PROP_PROTOCOL_LIST);
    }

    bool DoReset() override { return true; }
    /// Fails with CCommandErrorException when a port fails to reset.
    void DoRun() override;

    /// Resets every online port of the active project, in order; the first
    /// port that fails ends the walk. True when no port failed.
    static bool ResetRoutingResults(std::vector<std::string>& protocolNames);
    /// Sends ResetStackCounters to each interface whose protocols share a bit
    /// with bits (0xFFFFFFFF: all five). False when any request failed.
    static bool ResetRoutingResults(const core::CPort& port, uint32_t bits);

protected:
    CResultsClearRoutingCommand() = default;
    ~CResultsClearRoutingCommand() override = default;
};

} // namespace zel::kelvane
