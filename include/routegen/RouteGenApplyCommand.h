#pragma once

#include <string>

#include "frame/Export.h"
#include "frame/MetaClassPattern.h"
#include "framework/Command.h"

namespace zel::kelvane {

/// Runs a route-generation wizard: checks its topology limits, deletes the
/// routes of an earlier run on the user's decision, generates the routes and
/// stores the wizard's summary.
class KELVANE_EXPORT CRouteGenApplyCommand : public framework::CCommand {
    KELVANE_DECLARE_META_CLASS(RouteGenApplyCommand)

    enum EnumYesNoPrompt : uint8_t { PROMPT = 0, YES = 1, NO = 2 };
    /// Most simulated routers a topology may hold, in total and per port.
    static constexpr uint32_t MAX_SIMULATED_ROUTERS = 10000;

    uint8_t GetDeleteRoutesOnApply() const { return GetU8(0x06031001); }
    void SetDeleteRoutesOnApply(uint8_t v) { Set(0x06031001, v); }
    uint32_t GetGenParams() const { return GetU32(0x06031002); }
    void SetGenParams(uint32_t handle) { Set(0x06031002, handle); }
    std::string GetSummary() const { return GetString(0x06031003); }
    void SetSummary(std::string v) { Set(0x06031003, v); }

protected:
    CRouteGenApplyCommand() = default;
    ~CRouteGenApplyCommand() override = default;

    void DoRun() override;
};

} // namespace zel::kelvane
