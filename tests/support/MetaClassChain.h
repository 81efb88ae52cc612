#pragma once

// Whether each class's meta class follows its C++ classes. A framework
// object is cast by its meta class (IsTypeOf, then static_cast), which is
// sound only while the meta class of every class names the meta class of its
// C++ base as its parent: then an object's meta class and its parents are
// exactly the classes the object is, as C++ sees them.

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "framework/MetaClass.h"
#include "framework/Scriptable.h"

namespace zel::test {

/// A list of classes with a CLASS_ID.
template <class... Classes>
struct ClassTypes {};

/// The class ids of the classes among `Listed` that T is or derives from.
template <class T, class... Listed>
std::set<framework::ClassId> CppClassIds()
{
    std::set<framework::ClassId> ids;
    (..., (std::is_base_of_v<Listed, T> ? void(ids.insert(Listed::CLASS_ID)) : void()));
    return ids;
}

/// The class ids of the meta class and of its parents, up to the root.
inline std::set<framework::ClassId> MetaChainIds(const framework::CMetaClass& meta)
{
    std::set<framework::ClassId> ids;
    for (const framework::CMetaClass* c = &meta; c; c = c->GetParent())
        ids.insert(c->GetClassId());
    return ids;
}

/// The ids as "0x" and eight hexadecimal digits each, for messages.
inline std::vector<std::string> HexIds(const std::set<framework::ClassId>& ids)
{
    std::vector<std::string> texts;
    for (const framework::ClassId id : ids) {
        char text[11];
        std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(id));
        texts.emplace_back(text);
    }
    return texts;
}

/// Checks that an instance of T (the registered meta class, for an abstract
/// class) is IsTypeOf the CLASS_ID of each of its C++ classes among `Listed`,
/// and that its meta class has no parent besides them. `Listed` holds every
/// class T derives from: a base left out shows as a meta parent too many.
template <class T, class... Listed>
void ExpectMetaChainFollowsCppBases()
{
    SCOPED_TRACE(T::META_NAME);
    const framework::CMetaClass* registered = framework::CMetaClassManager::Instance().GetClass(T::CLASS_ID);
    ASSERT_NE(registered, nullptr) << "not registered";
    framework::CScriptable* object = nullptr;
    if (registered->GetMetaInfo().tagInfo.GetTag("canCreate") != "false")
        object = framework::CScriptableCreator().Create(T::CLASS_ID, nullptr, false);
    const framework::CMetaClass& meta = object ? object->GetMetaClass() : *registered;
    EXPECT_EQ(meta.GetClassId(), T::CLASS_ID);
    const std::set<framework::ClassId> bases = CppClassIds<T, Listed...>();
    for (const framework::ClassId base : bases)
        EXPECT_TRUE(meta.IsTypeOf(base))
            << "not IsTypeOf its base " << HexIds({base})[0];
    EXPECT_EQ(HexIds(MetaChainIds(meta)), HexIds(bases)) << "the meta class and its parents are not the C++ classes";
    if (object) {
        object->MarkDelete();
        framework::CScriptable::PurgeDeleted();
    }
}

/// The check above for each class of `Checked`, against every class of `Listed`.
template <class... Checked, class... Listed>
void ExpectMetaChainsFollowCppBases(ClassTypes<Checked...>, ClassTypes<Listed...>)
{
    (ExpectMetaChainFollowsCppBases<Checked, Listed...>(), ...);
}

} // namespace zel::test
