#pragma once

// The texts of the errors a call throws, for tests that compare them.

#include <string>

#include "framework/Exceptions.h"
#include "framework/Scriptable.h"

namespace zel::kelvane::test {

/// The text of the CZelInvalidArgument a call throws, or "" when it throws none.
template <class Fn>
std::string InvalidArgumentText(Fn&& fn)
{
    try {
        fn();
    } catch (const framework::CZelInvalidArgument& e) {
        return e.what();
    }
    return "";
}

/// The text of the CZelLogicError that creating a class by id throws, or ""
/// when the framework creates the object.
inline std::string CreateErrorText(framework::ClassId id)
{
    try {
        framework::CScriptable* object = framework::CScriptableCreator().Create(id);
        if (object)
            object->MarkDelete();
    } catch (const framework::CZelLogicError& e) {
        return e.what();
    }
    return "";
}

} // namespace zel::kelvane::test
