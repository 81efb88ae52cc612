#pragma once

// The text of the error that creating an abstract class throws, for tests
// that compare it.

#include <string>

#include "framework/Exceptions.h"
#include "framework/Scriptable.h"

namespace zel::kelvane::test {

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
