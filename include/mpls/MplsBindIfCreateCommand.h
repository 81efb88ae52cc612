#pragma once

#include <string>

#include "frame/Export.h"
#include "frame/MetaClassPattern.h"
#include "framework/Command.h"

namespace zel::core {
class CMplsIf;
} // namespace zel::core

namespace zel::kelvane {

/// Base of the command that creates an MPLS interface with static labels
/// under the router named by Router.
class KELVANE_EXPORT CMplsBindIfCreateCommand : public framework::CCreatorCommand {
    KELVANE_DECLARE_META_CLASS(MplsBindIfCreateCommand)

    static constexpr framework::PropId PROP_ROUTER = CLASS_ID + 2;
    static constexpr framework::PropId PROP_LABEL_REPEAT_COUNT = CLASS_ID + 3;

    uint32_t GetRouter() const { return GetU32(PROP_ROUTER); }
    void SetRouter(uint32_t handle) { Set(PROP_ROUTER, handle); }
    /// How many further consecutive interface instances share each label.
    uint16_t GetLabelRepeatCount() const { return GetU16(PROP_LABEL_REPEAT_COUNT); }
    void SetLabelRepeatCount(uint16_t count) { Set(PROP_LABEL_REPEAT_COUNT, count); }

protected:
    CMplsBindIfCreateCommand() = default;
    ~CMplsBindIfCreateCommand() override = default;

    /// A new MPLS interface under the router, resolved, its resolver the
    /// static-label binder's. Never null: a handle of no router sets the
    /// status and throws CCommandErrorException with nothing created.
    core::CMplsIf* CreateMplsIf();
    /// Reports to the context and returns false unless Router names a router.
    /// Sets no status; throws nothing.
    bool ValidateRouterHandle(framework::CBaseValidationContext& context, const std::string& commandName);
    /// Sets the status and throws CCommandErrorException without a text.
    [[noreturn]] void Fail(const std::string& status);
};

} // namespace zel::kelvane
