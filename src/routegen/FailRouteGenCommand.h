#pragma once

#include <cstdint>
#include <sstream>
#include <string>

#include "framework/Command.h"

namespace zel::kelvane {

/// Fails a route-generation command: the text and the handle in unsigned
/// decimal become its status, and the exception carries the status.
[[noreturn]] inline void FailRouteGenCommand(framework::CCommand& command, const std::string& text)
{
    command.SetStatus(text);
    throw framework::CCommandErrorException(command.GetStatus());
}

[[noreturn]] inline void FailRouteGenCommand(framework::CCommand& command, const char* text, uint32_t handle)
{
    std::ostringstream out;
    out << text << handle;
    FailRouteGenCommand(command, out.str());
}

} // namespace zel::kelvane
