#pragma once

// Helpers of the control tests: a command created through its meta class (so
// OnInit runs) and deleted when the test ends, and the flap markers written.

#include <string>
#include <vector>

#include "CommandGuard.h"
#include "framework/EventMessage.h"
#include "framework/Scriptable.h"

namespace zel::kelvane::test {

/// The texts of the routing flap events written so far.
inline std::vector<std::string> FlapEvents()
{
    std::vector<std::string> texts;
    for (const framework::EventMessageRecord& m : framework::CEventMessageManager::Instance().GetMessages())
        if (m.type == "WaitForRoutingEventsCommand.RoutingFlapEvent")
            texts.push_back(m.text);
    return texts;
}

} // namespace zel::kelvane::test
