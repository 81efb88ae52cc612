#pragma once

// A cast down the framework's classes told by the object's meta class. The
// host's classes live in other shared libraries, where a dynamic_cast walks
// the class tree comparing type names as text; the meta class answers with
// a short walk over class ids. Sound because each class's meta class names
// the meta class of its C++ base as its parent; debug builds (the sanitizer
// build among them) check every cast against a dynamic_cast.

#include <cstdio>
#include <cstdlib>
#include <type_traits>

#include "framework/Scriptable.h"

namespace zel::kelvane {

/// The object as a T (a framework class with a CLASS_ID, const or not), or
/// null when it is null or of another class.
template <class T, class Object>
    requires std::is_base_of_v<framework::CScriptable, std::remove_const_t<Object>>
T* ClassCast(Object* object)
{
    using Class = std::remove_const_t<T>;
    if constexpr (std::is_same_v<Class, framework::CScriptable>) {
        return object;
    } else {
        T* cast = object && object->IsTypeOf(Class::CLASS_ID) ? static_cast<T*>(object) : nullptr;
#ifndef NDEBUG
        if (cast != dynamic_cast<T*>(object)) {
            std::fprintf(stderr, "%s:%d: the meta class of class id %#x disagrees with its C++ class\n", __FILE__,
                         __LINE__, static_cast<unsigned>(Class::CLASS_ID));
            std::abort();
        }
#endif
        return cast;
    }
}

} // namespace zel::kelvane
