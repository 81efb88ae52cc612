#pragma once

#include <cstdint>

#include "frame/Export.h"
#include "frame/MetaClassPattern.h"

namespace zel::kelvane {

/// The result of one protocol object: the object handle of the protocol
/// object and a secondary handle, as they head every daemon result record.
class KELVANE_EXPORT CRoutingResult : public framework::CResult {
    KELVANE_DECLARE_META_CLASS(RoutingResult)

    static constexpr framework::PropId PROP_BLL_HANDLE = CLASS_ID + 1;
    static constexpr framework::PropId PROP_SECONDARY_HANDLE = CLASS_ID + 2;

    uint32_t GetBllHandle() const { return GetU32(PROP_BLL_HANDLE); }
    void SetBllHandle(uint32_t handle) { Set(PROP_BLL_HANDLE, handle); }
    uint32_t GetSecondaryHandle() const { return GetU32(PROP_SECONDARY_HANDLE); }
    void SetSecondaryHandle(uint32_t handle) { Set(PROP_SECONDARY_HANDLE, handle); }

protected:
    CRoutingResult() = default;
    ~CRoutingResult() override = default;
};

} // namespace zel::kelvane
