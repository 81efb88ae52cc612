#pragma once

#include "core/CoreTypes.h"
#include "framework/Scriptable.h"

namespace zel::core {

class CPort;

/// An emulated router, child of the project; source of REL_AFFILIATED_PORT to its port.
class CRouter : public framework::CScriptable {
    ZEL_CORE_META_CLASS(CORE_Router)
public:
    /// The affiliated port, or null.
    CPort* GetAffiliatedPort() const;
    /// Called after the command statuses of one of its protocols changed.
    virtual bool OnProtocolCommandStatusChange();
    int GetProtocolCommandStatusChangeCount() const { return m_statusChanges; }

protected:
    ZEL_PLATFORM_CREATABLE;
    CRouter() = default;

private:
    int m_statusChanges = 0;
};

} // namespace zel::core
