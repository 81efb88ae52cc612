#pragma once

#include <string>
#include <type_traits>
#include <utility>

#include "frame/LiveObject.h"
#include "framework/Command.h"
#include "framework/Scriptable.h"

namespace zel::kelvane {

/// Fails a binding-interface creation command: the text becomes its status,
/// and the exception carries no text.
[[noreturn]] inline void FailCommand(framework::CCommand& command, const std::string& status)
{
    command.SetStatus(status);
    throw framework::CCommandErrorException("");
}

/// The failure of a creation command whose new interface went while the
/// command set it up.
inline constexpr const char* NEW_INTERFACE_GONE = "The new MPLS interface was deleted while it was set up.";
/// The same for the new interface's binding information.
inline constexpr const char* NEW_BIND_INFO_GONE =
    "The binding information of the new MPLS interface was deleted while it was set up.";

/// An object a creation command made and sets up one property at a time, by
/// its handle: each set runs the property's change delegates, which may
/// delete the object (with the router it was made under, say), so each set
/// looks it up again and is left out once it is gone or marked deleted. The
/// command then fails as it returns it (ReturnCreated).
template <class T>
class CCreatedObject {
public:
    explicit CCreatedObject(const T& object) : m_handle(object.GetObjectHandle()) {}

    /// Calls the setter with the values on the object while it remains.
    template <class C, class... Params, class... Values>
    void Set(void (C::*setter)(Params...), Values&&... values) const
    {
        static_assert(std::is_base_of_v<C, T>);
        if (T* object = Get())
            (object->*setter)(std::forward<Values>(values)...);
    }
    /// The object, or null once it is gone or marked deleted.
    T* Get() const { return FindLiveObject<T>(m_handle); }
    framework::ObjectHandle Handle() const { return m_handle; }

private:
    framework::ObjectHandle m_handle;
};

/// Ends a successful creation: the return list holds only the created
/// object's handle, and the text becomes the status. A created object that
/// went while the command set it up, or with the return list's own change
/// delegates, fails the command instead, with the list empty; so does one
/// that lost its child of `childClass` (0: none needed), which is then
/// marked deleted.
inline void ReturnCreated(framework::CCreatorCommand& command, framework::ObjectHandle created,
                          const std::string& status, framework::ClassId childClass = 0)
{
    framework::CollectionProperty<uint32_t>& returned = command.GetReturnList();
    const auto failUnlessWhole = [&] {
        framework::CScriptable* object = FindLiveObject<framework::CScriptable>(created);
        const char* failure = !object                                      ? NEW_INTERFACE_GONE
                              : childClass && !object->GetObject(childClass) ? NEW_BIND_INFO_GONE
                                                                             : nullptr;
        if (!failure)
            return;
        returned.Clear();
        if (object)
            object->MarkDelete(true, true);
        FailCommand(command, failure);
    };
    failUnlessWhole();
    returned.Clear();
    returned.Add(created);
    failUnlessWhole();
    command.SetStatus(status);
}

} // namespace zel::kelvane
