#pragma once

#include "core/CoreTypes.h"
#include "core/Messenger.h"
#include "framework/Scriptable.h"

namespace zel::core {

class CPort;
class CPhysicalPortGroup;

/// The hardware side of a port: child of a CPhysicalPortGroup, source of
/// REL_PHYSICAL_PORT to its CPort. Reaches the daemons of that port.
class CPhysicalPort : public framework::CScriptable, public Messenger {
    ZEL_CORE_META_CLASS(CORE_PhysicalPort)
public:
    /// The port it serves, or null.
    CPort* GetPort() const;
    CPhysicalPortGroup* GetPortGroup() const;
    const CPort* GetMessengerPort() const override { return GetPort(); }

protected:
    ZEL_PLATFORM_CREATABLE;
    CPhysicalPort() = default;
};

} // namespace zel::core
