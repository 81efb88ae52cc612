#pragma once

#include "framework/Command.h"
#include "frame/Export.h"
#include "frame/MetaClassPattern.h"

namespace zel::core {
class CPort;
}

// clang-format off
#define KELVANE_ENUM_WAIT_MODE(X) X(WAIT_FOR_ALL_ROUTING, 1) X(WAIT_FOR_PORTS, 2)
// clang-format on

namespace zel::kelvane {

/// Waits, asking once a second, until the ngc_1, ngs_1, PIM_1 and STP_1
/// daemons of every watched port have no routing event in progress. A time-out
/// or a cancel ends the wait as normally as completion does.
class KELVANE_EXPORT CWaitForRoutingEventsCommand : public framework::CCommand {
    KELVANE_DECLARE_META_CLASS(WaitForRoutingEventsCommand)
    KELVANE_ENUM(EnumWaitMode, uint8_t, KELVANE_ENUM_WAIT_MODE)

    /// Values of EnumWaitMode.

    static constexpr framework::PropId PROP_WAIT_MODE = CLASS_ID + 5;
    static constexpr framework::PropId PROP_PORT_LIST = CLASS_ID + 6;
    static constexpr framework::PropId PROP_WAIT_TIMEOUT = CLASS_ID + 7;

    uint8_t GetWaitMode() const { return GetU8(PROP_WAIT_MODE); }
    void SetWaitMode(uint8_t mode) { Set(PROP_WAIT_MODE, mode); }
    framework::CollectionProperty<uint32_t>& GetPortList() { return GetCollection<uint32_t>(PROP_PORT_LIST); }
    const framework::CollectionProperty<uint32_t>& GetPortList() const { return GetCollection<uint32_t>(PROP_PORT_LIST); }
    const framework::CollectionProperty<uint32_t>& GetConstPortList() const { return GetPortList(); }
    /// Seconds; 0 waits without limit.
    uint32_t GetWaitTimeout() const { return GetU32(PROP_WAIT_TIMEOUT); }
    void SetWaitTimeout(uint32_t seconds) { Set(PROP_WAIT_TIMEOUT, seconds); }

    bool OnInit() override;
    bool DoReset() override;
    /// Throws CCommandErrorException for a bad mode or port list.
    void DoRun() override;

protected:
    CWaitForRoutingEventsCommand() = default;
    ~CWaitForRoutingEventsCommand() override = default;

private:
    /// True when none of the port's four daemons has an event in progress,
    /// or the port was deleted while they were asked (it is found by its
    /// handle before each question; its name is taken beforehand). A port
    /// that goes offline between two questions is asked the rest.
    bool CheckPortDone(framework::ObjectHandle port, const std::string& name) const;
    framework::ScriptableVec CollectPorts();
    [[noreturn]] void Fail(const std::string& text);
};

} // namespace zel::kelvane
