#pragma once

#include "core/CoreTypes.h"
#include "framework/Scriptable.h"

namespace zel::core {

constexpr framework::ClassId CORE_Phy = 0x01029000;
/// A port -> its PHY.
constexpr uint32_t REL_PORT_PHY = 0x0100000A;

/// The physical layer of a port, source side of REL_PORT_PHY being the port.
class CPhy : public framework::CScriptable {
    ZEL_CORE_META_CLASS(CORE_Phy)
public:
    static constexpr framework::PropId PROP_SPEED_IN_BITS_PER_SEC = 0x01029001;

    /// The line rate; 0 when unknown.
    double GetSpeedInBitsPerSec() const { return GetDouble(PROP_SPEED_IN_BITS_PER_SEC); }
    void SetSpeedInBitsPerSec(double speed) { Set(PROP_SPEED_IN_BITS_PER_SEC, speed); }

protected:
    ZEL_PLATFORM_CREATABLE;
    CPhy() = default;
};

} // namespace zel::core
