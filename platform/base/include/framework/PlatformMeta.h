#pragma once

#include <functional>
#include <initializer_list>
#include <string>

#include "framework/MetaClass.h"
#include "framework/Property.h"

namespace zel::framework {

/// A property of a host-library class: id, name, type and default.
struct PlatformProp {
    PropId id;
    const char* name;
    int typeCode;
    std::function<Property*(const CMetaProperty*)> makeDefault;
    bool isList = false;

    template <class T>
    static PlatformProp Value(PropId id, const char* name, int typeCode, const T& def)
    {
        return {id, name, typeCode, [def](const CMetaProperty* m) -> Property* { return new PropertyT<T>(def, m); }};
    }
    template <class T>
    static PlatformProp List(PropId id, const char* name, int typeCode, const T& elementDefault = T{})
    {
        return {id, name, typeCode,
                [elementDefault](const CMetaProperty* m) -> Property* { return new VectorProperty<T>(elementDefault, m); },
                true};
    }
};

/// Builds and registers the meta class of a host-library class (the
/// framework's and the test-object model's own classes): properties with
/// their defaults in an archetype merged with the ancestors'. Built once per
/// call site; the result lives for the process.
const CMetaClass& BuildPlatformMetaClass(ClassId id, const std::string& name, const CMetaClass* parent,
                                         CMetaClass::CreateFn create, CMetaClass::DestroyFn destroy,
                                         std::initializer_list<PlatformProp> props, bool canCreate = true);

/// The create function of a host-library class; the class befriends it with
/// ZEL_PLATFORM_CREATABLE.
template <class T>
CScriptable* CreatePlatformObject()
{
    return new T();
}
void DestroyPlatformObject(CScriptable* object);
CScriptable* CreateAbstractPlatformObject();

} // namespace zel::framework

/// Lets the platform create function reach a protected constructor.
#define ZEL_PLATFORM_CREATABLE                                                                                         \
    template <class ZelT>                                                                                              \
    friend ::zel::framework::CScriptable* ::zel::framework::CreatePlatformObject()
