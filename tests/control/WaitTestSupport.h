#pragma once

// Helpers of the control tests: a command created through its meta class (so
// OnInit runs) and deleted when the test ends, and the flap markers written.

#include <string>
#include <vector>

#include "framework/EventMessage.h"
#include "framework/Scriptable.h"

namespace zel::kelvane::test {

/// The texts of the routing flap events written so far.
inline std::vector<std::string> FlapEvents()
{
    std::vector<std::string> texts;
    for (const framework::EventMessageRecord& m : framework::CEventMessageManager::Instance().GetMessagesForTest())
        if (m.type == "WaitForRoutingEventsCommand.RoutingFlapEvent")
            texts.push_back(m.text);
    return texts;
}

template <class T>
class CommandGuard {
public:
    CommandGuard() : m_command(framework::CScriptableCreator().CreateT<T>()) {}
    ~CommandGuard()
    {
        m_command->MarkDelete();
        framework::CScriptable::PurgeDeleted();
    }
    CommandGuard(const CommandGuard&) = delete;
    CommandGuard& operator=(const CommandGuard&) = delete;

    T* operator->() const { return m_command; }
    T& operator*() const { return *m_command; }

private:
    T* m_command;
};

} // namespace zel::kelvane::test
