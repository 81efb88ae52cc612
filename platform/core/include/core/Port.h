#pragma once

#include <string>

#include "core/ChassisSlotPort.h"
#include "core/CoreTypes.h"
#include "core/Messenger.h"
#include "framework/Scriptable.h"

namespace zel::core {

/// A test port, child of the project. Its physical port relates to it by
/// REL_PHYSICAL_PORT; routers and hosts by REL_AFFILIATED_PORT.
class CPort : public framework::CScriptable, public Messenger {
    ZEL_CORE_META_CLASS(CORE_Port)
public:
    static constexpr framework::PropId PROP_LOCATION = 0x01028001;
    static constexpr framework::PropId PROP_ONLINE = 0x01028002;

    bool GetOnline() const { return GetBool(PROP_ONLINE); }
    void SetOnline(bool online) { Set(PROP_ONLINE, online); }
    CChassisSlotPort GetLocation() const { return CChassisSlotPort::FromString(GetString(PROP_LOCATION)); }
    /// "//chassis/slot/port".
    void SetLocation(const std::string& location) { Set(PROP_LOCATION, location); }

    const CPort* GetMessengerPort() const override { return this; }

protected:
    ZEL_PLATFORM_CREATABLE;
    CPort() = default;
    /// The port's messenger goes with it, and so do its notification registrations.
    ~CPort() override;
};

} // namespace zel::core
