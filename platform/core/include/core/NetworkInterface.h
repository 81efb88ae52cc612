#pragma once

#include <vector>

#include "core/CoreTypes.h"
#include "core/NetworkEndpoint.h"

namespace zel::core {

/// Base of the interfaces of routers and hosts (the network endpoints).
class CNetworkInterface : public CNetworkEndpoint {
    ZEL_CORE_META_CLASS(CORE_NetworkInterface)
public:
    static constexpr framework::PropId PROP_IF_COUNT_PER_LOWER_IF = 0x0100B001;
    static constexpr framework::PropId PROP_IF_RECYCLE_COUNT = 0x0100B002;

    uint32_t GetIfCountPerLowerIf() const { return GetU32(PROP_IF_COUNT_PER_LOWER_IF); }
    void SetIfCountPerLowerIf(uint32_t count) { Set(PROP_IF_COUNT_PER_LOWER_IF, count); }
    uint32_t GetIfRecycleCount() const { return GetU32(PROP_IF_RECYCLE_COUNT); }
    void SetIfRecycleCount(uint32_t count) { Set(PROP_IF_RECYCLE_COUNT, count); }

    /// The interface this one is stacked on (REL_STACKED_ON), or null.
    CNetworkInterface* GetStackedOnInterface() const;
    /// Appends this interface and the ones below it (stacked-on, in order).
    /// The route descriptor and class filter are the host's; the stand-in
    /// takes only null for both.
    void GetNetworkInterfaceStack(std::vector<CNetworkInterface*>& stack, const void* routeDescriptor = nullptr,
                                  const framework::ClassId* classFilter = nullptr) const;

protected:
    ZEL_PLATFORM_CREATABLE;
    CNetworkInterface() = default;
};

/// An emulated interface: one interface or a range of them.
class CEmulatedIf : public CNetworkInterface {
    ZEL_CORE_META_CLASS(CORE_EmulatedIf)
public:
    static constexpr framework::PropId PROP_IS_RANGE = 0x01010001;

    bool GetIsRange() const { return GetBool(PROP_IS_RANGE); }
    void SetIsRange(bool isRange) { Set(PROP_IS_RANGE, isRange); }

protected:
    ZEL_PLATFORM_CREATABLE;
    CEmulatedIf() = default;
};

} // namespace zel::core
