#pragma once

#include <string>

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

/// Ends a successful creation: the return list holds only the created
/// object's handle, and the text becomes the status.
inline void ReturnCreated(framework::CCreatorCommand& command, const framework::CScriptable& created,
                          const std::string& status)
{
    framework::CollectionProperty<uint32_t>& returned = command.GetReturnList();
    returned.Clear();
    returned.Add(created.GetObjectHandle());
    command.SetStatus(status);
}

} // namespace zel::kelvane
