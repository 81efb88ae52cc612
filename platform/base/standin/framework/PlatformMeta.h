#pragma once

// The stand-in's builder of the host library's own classes (the framework's
// and the test-object model's): not the host's interface.

#include <functional>
#include <initializer_list>
#include <string>

#include "framework/MetaClass.h"
#include "framework/Property.h"
#include "framework/Scriptable.h"

namespace zel::framework {

/// Reaches the protected constructor of a host-library class that declares
/// ZEL_PLATFORM_CREATABLE.
struct PlatformCreate {
    template <class T>
    static CScriptable* New()
    {
        return new T();
    }
};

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

/// The create function of a host-library class.
template <class T>
CScriptable* CreatePlatformObject()
{
    return PlatformCreate::New<T>();
}
void DestroyPlatformObject(CScriptable* object);
CScriptable* CreateAbstractPlatformObject();

} // namespace zel::framework
