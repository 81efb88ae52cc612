/*
 * Keeps the on-apply and post-apply handler lists of the process-wide registry, each in
 * registration order and free of null and duplicate entries; unregistering removes a handler from
 * both lists.
 */
#include "core/ApplyToILHandlerRegistry.h"

#include <algorithm>

namespace zel::core {

namespace {

bool AddOnce(std::vector<ApplyObjectHandler*>& list, ApplyObjectHandler* handler)
{
    if (!handler || std::find(list.begin(), list.end(), handler) != list.end())
        return false;
    list.push_back(handler);
    return true;
}

} // namespace

ApplyToILHandlerRegistry& ApplyToILHandlerRegistry::Instance()
{
    // Allocated on the heap and never deleted, so handlers destroyed during static teardown can
    // still unregister from it.
    static ApplyToILHandlerRegistry* instance = new ApplyToILHandlerRegistry();
    return *instance;
}

bool ApplyToILHandlerRegistry::RegisterOnApplyObjectHandler(ApplyObjectHandler* handler)
{
    return AddOnce(m_onApply, handler);
}

bool ApplyToILHandlerRegistry::RegisterPostApplyObjectHandler(ApplyObjectHandler* handler)
{
    return AddOnce(m_postApply, handler);
}

void ApplyToILHandlerRegistry::UnregisterObjectHandler(ApplyObjectHandler* handler)
{
    std::erase(m_onApply, handler);
    std::erase(m_postApply, handler);
}

void ApplyToILHandlerRegistry::Clear()
{
    m_onApply.clear();
    m_postApply.clear();
}

} // namespace zel::core
