#pragma once

#include <memory>
#include <sstream>

#include "core/WaitOnScriptablesCommand.h"
#include "frame/Export.h"
#include "frame/MetaClassPattern.h"

namespace zel::kelvane {

/// Waits until the router configurations under the targets (a project, ports,
/// routers or router configurations) reach WaitRouterState. An empty target
/// list means every port of the active project; the base's default wait time
/// of 30 s becomes 600 s.
class KELVANE_EXPORT CWaitForRouterStateCommand : public core::CWaitOnScriptablesCommand {
    KELVANE_DECLARE_META_CLASS(WaitForRouterStateCommand)

    static constexpr framework::PropId PROP_WAIT_ROUTER_STATE = CLASS_ID + 4;

    /// An EnumProtoState value of RouterConfig.
    uint8_t GetWaitRouterState() const { return GetU8(PROP_WAIT_ROUTER_STATE); }
    void SetWaitRouterState(uint8_t state) { Set(PROP_WAIT_ROUTER_STATE, state); }

    bool OnInit() override;
    bool DoReset() override;
    std::unique_ptr<core::CWaitOnScriptableHelper> MakeWaiterHelper(const framework::ScriptableVec& objects) override;
    uint8_t GetFinalState() const override;
    /// Appends the router configurations of one target; false, with a Warn
    /// log line, for a target of any other class.
    bool GetWaitableObjects(const framework::CScriptable* target, framework::ScriptableVec& objects,
                            std::ostringstream& message) override;
    void DoRun() override;

protected:
    CWaitForRouterStateCommand() = default;
    ~CWaitForRouterStateCommand() override = default;
};

} // namespace zel::kelvane
