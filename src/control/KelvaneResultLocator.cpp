/*
 * Gathers a subscription's result objects. Each root handle is resolved through the handle
 * registry, then the scriptable locator collects objects of the result class under every root
 * found.
 */
#include "control/KelvaneResultLocator.h"

#include "core/ScriptableLocator.h"
#include "framework/Scriptable.h"

namespace zel::kelvane {

void CKelvaneResultLocator::LocateObjects(const core::ResultSubscription& subscription, framework::ScriptableVec& found)
{
    framework::ScriptableVec roots;
    for (uint32_t handle : subscription.GetRootHandles()) {
        framework::CScriptable* root = framework::CHandleRegistry::Instance().Find(handle);
        if (!root)
            break;
        roots.push_back(root);
    }
    // found is never cleared here; every root's GetObjects call receives the same vector.
    for (const framework::CScriptable* root : roots) {
        core::CScriptableLocator::Instance().GetObjects(found, subscription.GetResultClassId(), root,
                                                         framework::RelationType::ParentChild());
    }
}

} // namespace zel::kelvane
