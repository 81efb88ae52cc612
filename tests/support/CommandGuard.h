#pragma once

// A command created through its meta class (so OnInit runs) and deleted when
// the test ends.

#include "framework/Scriptable.h"

namespace zel::kelvane::test {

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
