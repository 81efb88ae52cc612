#pragma once

#include <cstdint>

#include "frame/Export.h"
#include "frame/MetaClassPattern.h"

namespace zel::kelvane {

/// The result of one protocol object: the object handle of the protocol
/// object and a secondary handle, as they head every daemon result record.
class KELVANE_EXPORT CRoutingResult : public framework::CResult {
    KELVANE_DECLARE_META_CLASS(RoutingResult)

    uint32_t GetBllHandle() const { return GetU32(CLASS_ID + 1); }
    void SetBllHandle(uint32_t handle) { Set(CLASS_ID + 1, handle); }
    uint32_t GetSecondaryHandle() const { return GetU32(CLASS_ID + 2); }
    void SetSecondaryHandle(uint32_t handle) { Set(CLASS_ID + 2, handle); }

protected:
    CRoutingResult() = default;
    ~CRoutingResult() override = default;
};

} // namespace zel::kelvane
