#pragma once

#include "framework/Scriptable.h"

namespace zel::core::detail {

/// Appends the descendants of `root` (not root itself), depth first, children in order.
inline void CollectDescendants(const framework::CScriptable& root, framework::ScriptableVec& out)
{
    framework::ScriptableVec children;
    root.GetObjects(children);
    for (framework::CScriptable* child : children) {
        out.push_back(child);
        CollectDescendants(*child, out);
    }
}

/// Appends `root`, then its descendants.
inline void CollectTree(framework::CScriptable& root, framework::ScriptableVec& out)
{
    out.push_back(&root);
    CollectDescendants(root, out);
}

} // namespace zel::core::detail
