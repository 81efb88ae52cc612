#pragma once

#include <cstdint>
#include <map>

#include "core/CoreTypes.h"
#include "framework/Scriptable.h"

namespace zel::core {

/// Physical ports that share one set of daemon subscriptions and time-outs.
/// Keeps an estimated reconfiguration time per protocol stack.
class CPhysicalPortGroup : public framework::CScriptable {
    ZEL_CORE_META_CLASS(CORE_PhysicalPortGroup)
public:
    /// Seconds the daemons of the group are expected to need to reconfigure a stack.
    void SetEstimatedReconfigTime(int stackIndex, uint32_t seconds) { m_estimatedReconfigTime[stackIndex] = seconds; }
    /// 0 when no estimate is stored.
    uint32_t GetEstimatedReconfigTime(int stackIndex) const;
    bool HasEstimatedReconfigTime(int stackIndex) const { return m_estimatedReconfigTime.count(stackIndex) != 0; }
    void ClearEstimatedReconfigTime(int stackIndex) { m_estimatedReconfigTime.erase(stackIndex); }
    const std::map<int, uint32_t>& GetEstimatedReconfigTimes() const { return m_estimatedReconfigTime; }

protected:
    ZEL_PLATFORM_CREATABLE;
    CPhysicalPortGroup() = default;

private:
    std::map<int, uint32_t> m_estimatedReconfigTime;
};

} // namespace zel::core
