#pragma once

#include <string>

#include "frame/Export.h"
#include "frame/MetaClassPattern.h"
#include "framework/Command.h"

// clang-format off
#define KELVANE_ENUM_YES_NO_PROMPT(X) X(PROMPT, 0) X(YES, 1) X(NO, 2)
// clang-format on

namespace zel::kelvane {

/// Runs a route-generation wizard: checks its topology limits, deletes the
/// routes of an earlier run on the user's decision, generates the routes and
/// stores the wizard's summary.
class KELVANE_EXPORT CRouteGenApplyCommand : public framework::CCommand {
    KELVANE_DECLARE_META_CLASS(RouteGenApplyCommand)
    KELVANE_ENUM(EnumYesNoPrompt, uint8_t, KELVANE_ENUM_YES_NO_PROMPT)

    static constexpr framework::PropId PROP_DELETE_ROUTES_ON_APPLY = CLASS_ID + 1;
    static constexpr framework::PropId PROP_GEN_PARAMS = CLASS_ID + 2;
    static constexpr framework::PropId PROP_SUMMARY = CLASS_ID + 3;
    /// Most simulated routers a topology may hold, in total and per port.
    static constexpr uint32_t MAX_SIMULATED_ROUTERS = 10000;

    uint8_t GetDeleteRoutesOnApply() const { return GetU8(PROP_DELETE_ROUTES_ON_APPLY); }
    void SetDeleteRoutesOnApply(uint8_t v) { Set(PROP_DELETE_ROUTES_ON_APPLY, v); }
    uint32_t GetGenParams() const { return GetU32(PROP_GEN_PARAMS); }
    void SetGenParams(uint32_t handle) { Set(PROP_GEN_PARAMS, handle); }
    std::string GetSummary() const { return GetString(PROP_SUMMARY); }
    void SetSummary(std::string v) { Set(PROP_SUMMARY, v); }

protected:
    CRouteGenApplyCommand() = default;
    ~CRouteGenApplyCommand() override = default;

    void DoRun() override;
};

} // namespace zel::kelvane
