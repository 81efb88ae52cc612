/*
 * Finds the live objects of a class reached from a root, either its descendants or, for other
 * relations, the objects related to it and their descendants. It appends to `found` without
 * clearing it, and returns false only for a null or deleted root.
 */
#include "core/ScriptableLocator.h"

#include "ObjectTree.h"

namespace zel::core {

CScriptableLocator& CScriptableLocator::Instance()
{
    static CScriptableLocator* instance = new CScriptableLocator();
    return *instance;
}

bool CScriptableLocator::GetObjects(framework::ScriptableVec& found, framework::ClassId classId,
                                    const framework::CScriptable* root, framework::RelationType relation) const
{
    if (!root || root->IsDeleted())
        return false;
    framework::ScriptableVec candidates;
    if (relation.id == framework::RelationType::PARENT_CHILD) {
        detail::CollectDescendants(*root, candidates);
    } else {
        framework::ScriptableVec related;
        // The reverse direction yields the objects that point at the root through this relation.
        root->GetObjects(related, framework::CScriptable::CLASS_ID, relation.ReverseDir());
        for (framework::CScriptable* object : related) {
            candidates.push_back(object);
            detail::CollectDescendants(*object, candidates);
        }
    }
    // The class and deletion filter runs once, after collecting, so deleted objects found along
    // the way are skipped.
    for (framework::CScriptable* object : candidates)
        if (!object->IsDeleted() && object->IsTypeOf(classId))
            found.push_back(object);
    return true;
}

} // namespace zel::core
