#pragma once

// Test hooks of the stand-in commands and user prompts.

#include <vector>

#include "framework/Command.h"

namespace zel::framework {

class CActiveEventForTest {
public:
    /// The answer to the next prompt, before the default response.
    static void PushResponse(int response) { CActiveEvent::PushResponse(response); }
    /// The prompts asked so far, oldest first.
    static const std::vector<CActiveEvent::Prompt>& GetPrompts() { return CActiveEvent::GetPrompts(); }
    /// Forgets the prompts and the scripted answers, and the default response.
    static void Reset() { CActiveEvent::Reset(); }
};

class DeleteCommandDelegateRegistryForTest {
public:
    static void Clear() { DeleteCommandDelegateRegistry::Instance().m_delegates.Clear(); }
};

} // namespace zel::framework
