#pragma once

#include <vector>

#include "core/ApplyObjectHandler.h"

namespace zel::core {

class ApplyToILHandlerRegistryForTest;

/// The apply handlers, held by address and called in registration order.
class ApplyToILHandlerRegistry {
public:
    static ApplyToILHandlerRegistry& Instance();

    /// False when the handler is already in that list.
    bool RegisterOnApplyObjectHandler(ApplyObjectHandler* handler);
    bool RegisterPostApplyObjectHandler(ApplyObjectHandler* handler);
    /// Removes the handler from both lists.
    void UnregisterObjectHandler(ApplyObjectHandler* handler);

    const std::vector<ApplyObjectHandler*>& GetOnApplyHandlers() const { return m_onApply; }
    const std::vector<ApplyObjectHandler*>& GetPostApplyHandlers() const { return m_postApply; }

private:
    friend class ApplyToILHandlerRegistryForTest;
    void Clear();

    ApplyToILHandlerRegistry() = default;
    std::vector<ApplyObjectHandler*> m_onApply;
    std::vector<ApplyObjectHandler*> m_postApply;
};

} // namespace zel::core
