#pragma once

#include <algorithm>

#include "framework/Scriptable.h"

namespace zel::core::detail {

/// Appends the descendants of `root` (not root itself), depth first, children in order.
inline void CollectDescendants(const framework::CScriptable& root, framework::ScriptableVec& out)
{
    // One pending stack reused by every walk, in place of a child list per
    // object: each object's children go on it reversed, so they come off in
    // order. The platform runs one thread, and a walk calls out to nothing
    // that walks again.
    static framework::ScriptableVec pending;
    pending.clear();
    root.GetObjects(pending);
    std::reverse(pending.begin(), pending.end());
    while (!pending.empty()) {
        framework::CScriptable* object = pending.back();
        pending.pop_back();
        out.push_back(object);
        const auto mark = static_cast<std::ptrdiff_t>(pending.size());
        object->GetObjects(pending);
        std::reverse(pending.begin() + mark, pending.end());
    }
}

/// Appends `root`, then its descendants.
inline void CollectTree(framework::CScriptable& root, framework::ScriptableVec& out)
{
    out.push_back(&root);
    CollectDescendants(root, out);
}

} // namespace zel::core::detail
