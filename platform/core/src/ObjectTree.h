#pragma once

#include <algorithm>
#include <vector>

#include "framework/Scriptable.h"

namespace zel::core::detail {

/// Calls `visit` for each descendant of `root` (not root itself), depth
/// first, children in order; the children of an object for which it returns
/// false are left out.
template <class Visit>
void WalkDescendants(const framework::CScriptable& root, Visit&& visit)
{
    // Each object's children go on the stack reversed, so they come off in order.
    framework::ScriptableVec pending;
    root.GetObjects(pending);
    std::reverse(pending.begin(), pending.end());
    while (!pending.empty()) {
        framework::CScriptable* object = pending.back();
        pending.pop_back();
        if (!visit(*object))
            continue;
        const auto mark = static_cast<std::ptrdiff_t>(pending.size());
        object->GetObjects(pending);
        std::reverse(pending.begin() + mark, pending.end());
    }
}

/// Appends the descendants of `root` (not root itself), depth first, children in order.
inline void CollectDescendants(const framework::CScriptable& root, framework::ScriptableVec& out)
{
    WalkDescendants(root, [&out](framework::CScriptable& object) {
        out.push_back(&object);
        return true;
    });
}

/// The objects of several classes in the tree of a root (root first, then
/// its descendants depth first), picked out in one walk: those of classes[i]
/// go to lists[i], in tree order.
inline std::vector<framework::ScriptableVec> CollectTreeByClass(framework::CScriptable& root,
                                                               const std::vector<framework::ClassId>& classes)
{
    std::vector<framework::ScriptableVec> lists(classes.size());
    auto pick = [&](framework::CScriptable& object) {
        const framework::CMetaClass& meta = object.GetMetaClass();
        for (size_t i = 0; i < classes.size(); ++i)
            if (meta.IsTypeOf(classes[i]))
                lists[i].push_back(&object);
        return true;
    };
    pick(root);
    WalkDescendants(root, pick);
    return lists;
}

/// The objects of each item's class (an item has GetClassId: a handler, a
/// validator) in the tree of a root, found in one walk.
class CObjectsByClass {
public:
    template <class Item>
    CObjectsByClass(framework::CScriptable& root, const std::vector<Item*>& items)
    {
        std::vector<framework::ClassId> classes;
        for (const Item* item : items) {
            const auto it = std::find(classes.begin(), classes.end(), item->GetClassId());
            m_listOf.push_back(static_cast<size_t>(it - classes.begin()));
            if (it == classes.end())
                classes.push_back(item->GetClassId());
        }
        m_lists = CollectTreeByClass(root, classes);
    }
    /// The objects of the class of items[index].
    const framework::ScriptableVec& Of(size_t index) const { return m_lists[m_listOf[index]]; }

private:
    std::vector<size_t> m_listOf;
    std::vector<framework::ScriptableVec> m_lists;
};

} // namespace zel::core::detail
