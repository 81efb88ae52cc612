#pragma once

#include <string>

#include "core/MplsBindInfo.h"
#include "frame/Export.h"
#include "frame/MetaClassPattern.h"

namespace zel::kelvane {

/// A VPLS instance: the two VE ids, the route distinguisher and the route
/// targets (one, or a comma-separated list).
class KELVANE_EXPORT CMplsVplsBindInfo : public core::CMplsBindInfo {
    KELVANE_DECLARE_META_CLASS(MplsVplsBindInfo)

    uint16_t GetFarEndVeId() const { return GetU16(CLASS_ID + 1); }
    void SetFarEndVeId(uint16_t v) { Set(CLASS_ID + 1, v); }
    uint16_t GetNearEndVeId() const { return GetU16(CLASS_ID + 2); }
    void SetNearEndVeId(uint16_t v) { Set(CLASS_ID + 2, v); }
    std::string GetRouteDistinguisher() const { return GetString(CLASS_ID + 3); }
    void SetRouteDistinguisher(std::string v) { Set(CLASS_ID + 3, v); }
    std::string GetRouteTarget() const { return GetString(CLASS_ID + 4); }
    void SetRouteTarget(std::string v) { Set(CLASS_ID + 4, v); }

protected:
    CMplsVplsBindInfo() = default;
    ~CMplsVplsBindInfo() override = default;
};

} // namespace zel::kelvane
