/*
 * Builds and registers the meta classes of the platform's own classes. Each class gets its name
 * and canCreate tags, one meta property per declared property, and an archetype data store. That
 * store holds each property's default, then merges the store of every ancestor that has one. The
 * two small functions below serve as the destroy function and as the create function of classes
 * that cannot be created.
 */
#include "framework/PlatformMeta.h"

#include "framework/Scriptable.h"

namespace zel::framework {

const CMetaClass& BuildPlatformMetaClass(ClassId id, const std::string& name, const CMetaClass* parent,
                                         CMetaClass::CreateFn create, CMetaClass::DestroyFn destroy,
                                         std::initializer_list<PlatformProp> props, bool canCreate)
{
    MetaClassInfo info;
    info.id = id;
    info.name = name;
    info.tagInfo.AddTag("name", name);
    info.tagInfo.AddTag("canCreate", canCreate ? "true" : "false");
    // The class is allocated here and registered with the manager before its properties are added,
    // and it is returned by reference.
    auto* metaClass = new CMetaClass(info, parent, create, destroy);
    CMetaClassManager::Instance().Register(*metaClass);

    auto* store = new CowDataStore();
    for (const PlatformProp& p : props) {
        auto* meta = new CMetaProperty();
        MetaPropertyInfo pi;
        pi.id = p.id;
        pi.name = p.name;
        pi.typeCode = p.typeCode;
        // A list property gets a minimum of 0 and a maximum of -1, and a single value gets exactly
        // 1 of each.
        pi.maxOccurs = p.isList ? -1 : 1;
        pi.minOccurs = p.isList ? 0 : 1;
        meta->SetMetaInfo(pi);
        metaClass->AddProperty(meta);
        store->AddProperty(p.makeDefault(meta), false);
    }
    // This walks the whole ancestor chain, not just the parent, and skips any ancestor without an
    // archetype store.
    for (const CMetaClass* c = parent; c; c = c->GetParent())
        if (c->GetArchetypeDataStore())
            store->Merge(*c->GetArchetypeDataStore());
    metaClass->SetArchetypeDataStore(store);
    return *metaClass;
}

void DestroyPlatformObject(CScriptable* object)
{
    delete object;
}

CScriptable* CreateAbstractPlatformObject()
{
    // This is used as the create function of classes built with canCreate false, so every attempt
    // to create one throws.
    throw CZelLogicError("Trying to create an abstract class");
}

} // namespace zel::framework
