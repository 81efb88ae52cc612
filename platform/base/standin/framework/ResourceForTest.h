#pragma once

// Test hooks of the stand-in resource manager.

#include "framework/Resource.h"

namespace zel::framework {

class CResourceManagerForTest {
public:
    /// Forgets every registered text.
    static void Clear() { CResourceManager::Instance().m_texts.clear(); }
};

} // namespace zel::framework
