#pragma once

// Test hook of the plug-in's live-object counts.

#include <cstddef>

#include "routegen/LiveCount.h"

namespace zel::kelvane {

class CLiveCountForTest {
public:
    /// Objects of `Owner` (a class with a CLiveCount<Owner> member) not yet
    /// destroyed, in the whole program.
    template <class Owner> static std::size_t Get() { return CLiveCount<Owner>::Get(); }
};

} // namespace zel::kelvane
