#pragma once

#include "framework/Scriptable.h"

namespace zel::core {

/// Finds the objects of a class that belong to a root object.
class CScriptableLocator {
public:
    static CScriptableLocator& Instance();

    /// Appends the objects of `classId` (subclasses count) found from `root`:
    /// for the parent-child relation, the root's descendants; for any other
    /// relation type, the objects that relate to the root by it, as seen from
    /// their side (a router reaches its port with REL_AFFILIATED_PORT, direction
    /// 0), with their descendants. False, appending nothing, for a null or
    /// deleted root.
    bool GetObjects(framework::ScriptableVec& found, framework::ClassId classId, const framework::CScriptable* root,
                    framework::RelationType relation = framework::RelationType::ParentChild()) const;

private:
    CScriptableLocator() = default;
};

} // namespace zel::core
